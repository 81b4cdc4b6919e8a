import { describe, expect, it } from 'vitest';
import { activeAfterDelete, groupsFromBackend, groupsFromStored, mergeReload, nameProblem, withSymbols, type InFlightEdits } from './groups';
import type { WatchAsset, WatchlistGroup } from './types';

const asset = (symbol: string, extra: Partial<WatchAsset> = {}): WatchAsset => ({ symbol, name: symbol, type: 'STOCK', ...extra });
const group = (id: string, symbols: string[], extra: Partial<WatchlistGroup> = {}): WatchlistGroup => ({
  id,
  name: id,
  symbols: symbols.map((s) => asset(s)),
  itemIdMap: Object.fromEntries(symbols.map((s, i) => [s, `${id}-${i}`])),
  ...extra,
});
const shape = (groups: WatchlistGroup[]) => groups.map((g) => `${g.id}:${g.symbols.map((s) => s.symbol).join(',')}`);

describe('a reload from the backend', () => {
  const edits = (adds: Record<string, string[]>, removes: Record<string, string[]> = {}): InFlightEdits => ({
    adds: new Map(Object.entries(adds).map(([id, list]) => [id, new Map(list.map((s) => [s, asset(s)]))])),
    removes: new Map(Object.entries(removes).map(([id, list]) => [id, new Set(list)])),
  });

  it.each([
    ['an empty answer keeps every local group', [group('1', ['A']), group('local-x', ['B'])], [], undefined, ['1:A', 'local-x:B']],
    ['backend groups are replaced in backend order', [group('1', ['A']), group('2', [])], [group('2', ['C']), group('1', ['A', 'D'])], undefined, ['2:C', '1:A,D']],
    ['a local-only group survives after the backend groups', [group('local-x', ['B']), group('1', ['A'])], [group('1', ['A'])], undefined, ['1:A', 'local-x:B']],
    ['an imported group waiting to sync survives', [group('local-imp', ['Z'], { pendingSync: true })], [group('1', [])], undefined, ['1:', 'local-imp:Z']],
    ['a pending backend group keeps its unsent symbols', [group('1', ['A', 'NEW'], { pendingSync: true })], [group('1', ['A'])], undefined, ['1:A,NEW']],
    ['the empty placeholder goes once the backend has lists', [group('local-main', [])], [group('7', [])], undefined, ['7:']],
    ['a placeholder holding symbols stays', [group('local-main', ['Q'])], [group('7', [])], undefined, ['7:', 'local-main:Q']],
    ['an add still in flight is put back', [group('1', ['A', 'B'])], [group('1', ['A'])], edits({ '1': ['B'] }), ['1:A,B']],
    ['a remove still in flight stays removed', [group('1', ['A'])], [group('1', ['A', 'B'])], edits({}, { '1': ['B'] }), ['1:A']],
  ])('%s', (_name, local, backend, inFlight, expected) => {
    expect(shape(mergeReload(local, backend, inFlight))).toEqual(expected);
  });

  it('gives a kept pending group the prices the backend has for its symbols', () => {
    const [merged] = mergeReload([group('1', ['A', 'B'], { pendingSync: true })], [{ ...group('1', ['A']), symbols: [asset('A', { price: 12 })] }]);
    expect(merged.symbols.map((s) => s.price)).toEqual([12, undefined]);
    expect(merged.pendingSync).toBe(true);
  });
});

describe('group names', () => {
  const groups = [group('1', []), { ...group('2', []), name: 'Tech' }];
  it.each([
    ['   ', undefined, 'required'],
    ['tech', undefined, 'duplicate'],
    [' TECH ', '1', 'duplicate'],
    ['TECH', '2', null],
    ['Energy', undefined, null],
  ] as const)('%j (renaming %s) → %s', (name, except, problem) => {
    expect(nameProblem(name, groups, except)).toBe(problem);
  });
});

describe('the active group after a delete', () => {
  const three = [group('a', []), group('b', []), group('c', [])];
  it.each([
    ['the active first → the new first', 'a', 'a', 'b'],
    ['the active third → the second', 'c', 'c', 'b'],
    ['the active middle → the one before', 'b', 'b', 'a'],
    ['another group → the active one stays', 'a', 'c', 'c'],
  ])('%s', (_name, deleted, active, expected) => {
    expect(activeAfterDelete(three, deleted, active)).toBe(expected);
  });
});

describe('reading groups', () => {
  it('drops corrupt entries, bad symbols and duplicates from a stored copy', () => {
    const read = groupsFromStored([
      null,
      { id: 'g', name: 'G', symbols: ['AAPL', 'aapl', '../x', { symbol: 'BTC-USD', type: 'CRYPTO', price: 'x' }, 'AAPL'], itemIdMap: { AAPL: 5, GONE: '9' } },
      { id: 'g', name: 'dup', symbols: [] },
      { id: 'h', symbols: 'not a list' },
    ]);
    expect(read).toEqual([
      {
        id: 'g',
        name: 'G',
        symbols: [
          { symbol: 'AAPL', name: 'AAPL', type: 'STOCK' },
          { symbol: 'BTC-USD', name: 'BTC-USD', type: 'CRYPTO' },
        ],
        itemIdMap: { AAPL: '5' },
      },
    ]);
  });

  it('reads backend items with their prices and item ids, defaulting the class to stocks', () => {
    const [g] = groupsFromBackend([
      { id: 3, name: 'Main', items: [{ id: 'i1', symbol: 'AAPL', name: 'Apple', currentPrice: 190.5, dayChangePercent: -1.2, currency: 'USD' }, { id: 'i2', symbol: 'bad sym' }] },
    ]);
    expect(g).toEqual({
      id: '3',
      name: 'Main',
      symbols: [{ symbol: 'AAPL', name: 'Apple', type: 'STOCK', price: 190.5, changePercent: -1.2, currency: 'USD' }],
      itemIdMap: { AAPL: 'i1' },
    });
  });

  it('replaces symbols keeping known rows and guessing the class of new ones', () => {
    const g = { ...group('1', ['AAPL', 'MSFT']), symbols: [asset('AAPL', { price: 1 }), asset('MSFT')] };
    const next = withSymbols(g, ['BTC-USD', 'AAPL', 'AAPL']);
    expect(next.symbols).toEqual([{ symbol: 'BTC-USD', name: 'BTC-USD', type: 'CRYPTO' }, asset('AAPL', { price: 1 })]);
    expect(next.itemIdMap).toEqual({ AAPL: '1-0' });
  });
});
