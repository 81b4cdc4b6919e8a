import { describe, expect, it } from 'vitest';
import type { AssetDescriptor, MoverRow } from '../../market';
import { createExplorerStore } from './createExplorerStore';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

const hit = (symbol: string): AssetDescriptor => ({ symbol, name: symbol, type: 'STOCK' });

describe('Explorer search', () => {
  it('drops a slow answer for a text that has changed, and for a filter that has changed', async () => {
    const answers = new Map<string, ReturnType<typeof deferred<AssetDescriptor[]>>>();
    const calls: string[] = [];
    const store = createExplorerStore({
      search: (q, type) => {
        const key = `${q}|${type ?? ''}`;
        calls.push(key);
        const d = deferred<AssetDescriptor[]>();
        answers.set(key, d);
        return d.promise;
      },
      movers: async () => [],
    });
    const s = () => store.getState();
    s().setSearchQuery('ap');
    const old = s().runSearch();
    s().setSearchQuery('apple');
    const fresh = s().runSearch();
    answers.get('apple|')!.resolve([hit('AAPL')]);
    await fresh;
    answers.get('ap|')!.resolve([hit('APP')]);
    await old;
    expect(s().searchResults.map((r) => r.symbol)).toEqual(['AAPL']);

    s().setActiveFilter('CRYPTO');
    s().setActiveFilter(null);
    answers.get('apple|')!.resolve([hit('AAPL2')]);
    answers.get('apple|CRYPTO')!.resolve([hit('APE-USD')]);
    await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
    expect(s().searchResults.map((r) => r.symbol)).not.toContain('APE-USD');
    expect(calls).toEqual(['ap|', 'apple|', 'apple|CRYPTO', 'apple|']);
  });

  it('runs no search for one character, also when a filter is chosen', async () => {
    const calls: string[] = [];
    const store = createExplorerStore({ search: async (q) => (calls.push(q), []), movers: async () => [] });
    store.getState().setSearchQuery('a');
    store.getState().setActiveFilter('STOCK');
    await store.getState().runSearch();
    expect(calls).toEqual([]);
    expect(store.getState().searchLoading).toBe(false);
  });
});

describe('Explorer top movers', () => {
  it('loads a category on first opening, keeps the newest answer, and has nothing for commodities', async () => {
    const pending: Array<ReturnType<typeof deferred<MoverRow[]>>> = [];
    const store = createExplorerStore({
      search: async () => [],
      movers: () => {
        const d = deferred<MoverRow[]>();
        pending.push(d);
        return d.promise;
      },
    });
    const s = () => store.getState();
    s().toggleCategory('STOCK');
    const second = s().loadCategory('STOCK');
    const row = (symbol: string): MoverRow => ({ symbol, name: symbol, price: 1, change: 0.1, changePercent: 10, exchange: 'MC' });
    pending[1].resolve([row('NEW')]);
    await second;
    pending[0].resolve([row('OLD')]);
    await new Promise((r) => setTimeout(r, 0));
    expect(s().categories.STOCK).toMatchObject({ expanded: true, loading: false, items: [{ symbol: 'NEW', type: 'STOCK', changePercent: 10, exchange: 'MC' }] });
    await s().loadCategory('COMMODITY');
    expect(pending).toHaveLength(2);
  });
});
