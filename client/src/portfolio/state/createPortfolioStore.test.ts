import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core';
import { createPortfolioStore } from './createPortfolioStore';
import type { PortfolioApi } from './portfolioApi';

/** A promise the test settles by hand, to order answers the way the network might. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

const holding = (id: string, quantity: number) => ({ id, symbol: id.toUpperCase(), assetType: 'STOCK', quantity, currentPrice: 10 });

function fakeApi(over: Partial<PortfolioApi> = {}): PortfolioApi {
  return {
    defaultPortfolio: vi.fn(async () => ({ id: 'p1' })),
    portfolio: vi.fn(async () => ({ id: 'p1', name: 'Main', holdings: [holding('a', 1)] })),
    holdings: vi.fn(async () => []),
    addHolding: vi.fn(async () => ({ id: 'h-new' })),
    updateHolding: vi.fn(async () => ({})),
    removeHolding: vi.fn(async () => undefined),
    transactions: vi.fn(async () => []),
    addTransaction: vi.fn(async () => ({})),
    performance: vi.fn(async () => ({ points: [] })),
    risk: vi.fn(async () => ({ beta: 1.1 })),
    ...over,
  };
}

describe('portfolio store', () => {
  it('loads the default portfolio by its id and records a first-load status', async () => {
    const api = fakeApi();
    const store = createPortfolioStore({ api, now: () => 42 });
    await store.getState().loadPortfolio();
    expect(api.portfolio).toHaveBeenCalledWith('p1');
    expect(store.getState()).toMatchObject({ portfolioId: 'p1', lastRefresh: 42, loading: false, error: null });

    const refused = createPortfolioStore({ api: fakeApi({ defaultPortfolio: vi.fn(async () => Promise.reject(new ApiError('GET', '/portfolio/default', 401))) }) });
    await refused.getState().loadPortfolio();
    expect(refused.getState()).toMatchObject({ error: 'GET /portfolio/default: 401', errorStatus: 401, portfolio: null });
  });

  it('drops a refresh answer that left before an edit', async () => {
    const stale = deferred<unknown>();
    let call = 0;
    const api = fakeApi({
      portfolio: vi.fn(() => {
        call += 1;
        if (call === 2) return stale.promise; // the timer's refresh, slow to answer
        return Promise.resolve({ id: 'p1', name: 'Main', holdings: [holding('a', call === 1 ? 1 : 5)] });
      }),
    });
    const store = createPortfolioStore({ api });
    await store.getState().loadPortfolio();
    const refresh = store.getState().refresh();
    await store.getState().updateHolding('a', { quantity: 5 });
    expect(store.getState().portfolio?.holdings[0].quantity).toBe(5);
    stale.resolve({ id: 'p1', name: 'Main', holdings: [holding('a', 1)] });
    await refresh;
    expect(store.getState().portfolio?.holdings[0].quantity).toBe(5);
  });

  it('keeps the series of the timeframe asked last', async () => {
    const month = deferred<unknown>();
    const api = fakeApi({
      performance: vi.fn((_id: string, tf: string) => (tf === '1M' ? month.promise : Promise.resolve({ points: [{ timestamp: '2026-01-01', value: 1 }], timeWeightedReturn: 3.5 }))),
    });
    const store = createPortfolioStore({ api });
    await store.getState().loadPortfolio();
    const first = store.getState().loadPerformance('1M');
    await store.getState().loadPerformance('1Y');
    month.resolve({ points: [] });
    await first;
    expect(store.getState()).toMatchObject({ timeframe: '1Y', performanceLoading: false, performance: { timeWeightedReturn: 3.5 } });
    expect(store.getState().performance?.points).toHaveLength(1);
  });

  it('refresh asks for risk only while none is held', async () => {
    const api = fakeApi();
    const store = createPortfolioStore({ api });
    await store.getState().loadPortfolio();
    await store.getState().refresh();
    await store.getState().refresh();
    expect(api.risk).toHaveBeenCalledTimes(1);
    expect(api.risk).toHaveBeenCalledWith('p1', 90, 'SPY');
    expect(store.getState().riskMetrics?.beta).toBe(1.1);
  });

  it('removes at once and reloads everything when the delete fails', async () => {
    const api = fakeApi({ removeHolding: vi.fn(async () => Promise.reject(new ApiError('DELETE', '/x', 500))) });
    const store = createPortfolioStore({ api });
    await store.getState().loadPortfolio();
    const removal = store.getState().removeHolding('a');
    expect(store.getState().portfolio?.holdings).toEqual([]);
    await removal;
    expect(store.getState().portfolio?.holdings.map((h) => h.id)).toEqual(['a']);
    expect(api.defaultPortfolio).toHaveBeenCalledTimes(2);
  });

  it('caches transactions per holding until one is added, one holding expanded at a time', async () => {
    const api = fakeApi({ transactions: vi.fn(async () => [{ id: 't1', type: 'BUY', quantity: 1, price: 2, fees: 0, date: '2026-01-01' }]) });
    const store = createPortfolioStore({ api });
    await store.getState().loadPortfolio();
    store.getState().toggleHoldingExpanded('a');
    await vi.waitFor(() => expect(store.getState().transactions.a).toHaveLength(1));
    store.getState().toggleHoldingExpanded('b');
    store.getState().toggleHoldingExpanded('a');
    expect(store.getState().expandedHoldingId).toBe('a');
    expect(api.transactions).toHaveBeenCalledTimes(2); // 'a' once, 'b' once
    await store.getState().addTransaction('a', { type: 'SELL', quantity: 1, price: 3, date: '2026-01-02' });
    expect(api.transactions).toHaveBeenCalledTimes(3);
  });

  it('a reset forgets everything and drops answers still in flight', async () => {
    const late = deferred<unknown>();
    const store = createPortfolioStore({ api: fakeApi({ portfolio: vi.fn(() => late.promise) }) });
    const load = store.getState().loadPortfolio();
    store.getState().reset();
    late.resolve({ id: 'p1', name: 'Main', holdings: [holding('a', 1)] });
    await load;
    expect(store.getState()).toMatchObject({ portfolioId: null, portfolio: null, timeframe: '1M', sortColumn: 'marketValue' });
  });
});
