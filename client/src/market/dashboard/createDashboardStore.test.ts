import { describe, expect, it } from 'vitest';
import { createDashboardStore, type DashboardDeps } from './createDashboardStore';

/** A backend whose answers the test releases by hand, a clock and interval timers the test ticks. */
function harness() {
  const requests: string[] = [];
  const pending: Array<{ path: string; resolve(v: unknown): void; reject(e: unknown): void }> = [];
  const timers = new Map<number, { ms: number; handler: () => void }>();
  let nextId = 1;
  let hidden = false;
  let now = 1_000_000;
  const warnings: string[] = [];
  const deps: DashboardDeps = {
    get: (path) => {
      requests.push(path);
      return new Promise((resolve, reject) => pending.push({ path, resolve, reject }));
    },
    now: () => now,
    poller: {
      setInterval: (handler, ms) => {
        const id = nextId++;
        timers.set(id, { ms, handler });
        return id;
      },
      clearInterval: (id) => timers.delete(id as number),
      isHidden: () => hidden,
    },
    log: { debug: () => undefined, warn: (m) => warnings.push(m), error: () => undefined },
  };
  const store = createDashboardStore(deps);
  const flush = () => new Promise((r) => setTimeout(r, 0));
  return {
    store,
    requests,
    warnings,
    timers,
    tick(ms: number) {
      for (const t of [...timers.values()]) if (t.ms === ms) t.handler();
    },
    async answer(path: string, body: unknown, fail = false) {
      const index = pending.findIndex((p) => p.path.startsWith(path));
      const [p] = pending.splice(index, 1);
      if (fail) p.reject(new Error(String(body)));
      else p.resolve(body);
      await flush();
    },
    setHidden: (value: boolean) => (hidden = value),
    advance: (ms: number) => (now += ms),
  };
}

const overview = { indices: { SPY: { latestTrade: { p: 1 } } }, globalIndices: { EFA: { latestTrade: { p: 2 } } }, sectorPerformance: [] };

describe('dashboard store', () => {
  it('loads at once on the first subscription, then polls prices and the overview', async () => {
    const h = harness();
    const release = h.store.getState().subscribe();
    expect(h.requests).toEqual(['/dashboard/market-overview']);
    await h.answer('/dashboard/market-overview', overview);
    expect(h.store.getState().data).toEqual(overview);
    expect(h.store.getState().lastFullUpdated).toBe(h.store.getState().lastUpdated);

    h.tick(15_000);
    expect(h.requests.at(-1)).toBe('/dashboard/prices');
    h.advance(15_000);
    await h.answer('/dashboard/prices', { indices: { SPY: { latestTrade: { p: 3 } } }, timestamp: 't' });
    const state = h.store.getState();
    // An answer without globalIndices keeps the ones held; the full-load time stays.
    expect(state.data?.globalIndices).toEqual(overview.globalIndices);
    expect(state.data?.indices).toEqual({ SPY: { latestTrade: { p: 3 } } });
    expect(state.data?.sectorPerformance).toEqual([]);
    expect(state.lastUpdated).toBe(state.lastFullUpdated! + 15_000);

    h.tick(180_000);
    expect(h.requests.at(-1)).toBe('/dashboard/market-overview');
    release();
  });

  it('sends one price request for ticks that fall within a slow one', async () => {
    const h = harness();
    h.store.getState().subscribe();
    await h.answer('/dashboard/market-overview', overview);
    const first = h.store.getState().fetchPrices();
    const second = h.store.getState().fetchPrices();
    h.tick(15_000);
    expect(h.requests.filter((p) => p === '/dashboard/prices')).toHaveLength(1);
    await h.answer('/dashboard/prices', { crypto: { 'BTC/USD': { price: 5 } } });
    await Promise.all([first, second]);
    expect(h.store.getState().data?.crypto).toEqual({ 'BTC/USD': { price: 5 } });
  });

  it('skips ticks while hidden and runs the first one after showing again', async () => {
    const h = harness();
    h.store.getState().subscribe();
    await h.answer('/dashboard/market-overview', overview);
    h.setHidden(true);
    h.tick(15_000);
    h.tick(180_000);
    expect(h.requests).toHaveLength(1);
    h.setHidden(false);
    h.tick(15_000);
    expect(h.requests.at(-1)).toBe('/dashboard/prices');
  });

  it('stops its timers with the last subscriber and restarts them without a load', async () => {
    const h = harness();
    const a = h.store.getState().subscribe();
    const b = h.store.getState().subscribe();
    await h.answer('/dashboard/market-overview', overview);
    a();
    expect(h.timers.size).toBe(2);
    b();
    b();
    expect(h.timers.size).toBe(0);
    h.store.getState().subscribe();
    expect(h.timers.size).toBe(2);
    expect(h.requests).toEqual(['/dashboard/market-overview']);
  });

  it('keeps its data on failures and warns about prices at most once a minute', async () => {
    const h = harness();
    h.store.getState().subscribe();
    await h.answer('/dashboard/market-overview', overview);
    void h.store.getState().fetchDashboard();
    await h.answer('/dashboard/market-overview', 'HTTP 500', true);
    expect(h.store.getState()).toMatchObject({ data: overview, error: 'HTTP 500', loading: false });
    for (let i = 0; i < 3; i++) {
      void h.store.getState().fetchPrices();
      await h.answer('/dashboard/prices', 'down', true);
      h.advance(20_000);
    }
    void h.store.getState().fetchPrices();
    await h.answer('/dashboard/prices', 'down', true);
    expect(h.warnings).toEqual(['prices refresh failed (will retry on next poll)', 'prices refresh failed (will retry on next poll)']);
    expect(h.store.getState().data).toEqual(overview);
  });

  it('fetches a region at most every 15 s and never twice at once', async () => {
    const h = harness();
    void h.store.getState().fetchIntlStocks('LATAM');
    void h.store.getState().fetchIntlStocks('LATAM');
    expect(h.requests).toEqual(['/stocks/snapshots/alpaca?symbols=PETR4.SA%2CVALE3.SA']);
    await h.answer('/stocks/snapshots/alpaca', { 'PETR4.SA': { latestTrade: { p: 30 } }, bad: 3 });
    expect(h.store.getState().intlStocks.LATAM).toEqual({ 'PETR4.SA': { latestTrade: { p: 30 } } });
    h.advance(10_000);
    void h.store.getState().fetchIntlStocks('LATAM');
    expect(h.requests).toHaveLength(1);
    h.advance(6_000);
    void h.store.getState().fetchIntlStocks('LATAM');
    await h.answer('/stocks/snapshots/alpaca', 'down', true);
    expect(h.store.getState().intlLoading.LATAM).toBe(false);
    expect(h.warnings[0]).toMatch(/^intl snapshots failed region=LATAM/);
  });
});
