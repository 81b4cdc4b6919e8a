import { describe, expect, it } from 'vitest';
import { holdingAge, nextSort, showsOwnReturn, sortHoldings } from './holdingsTable';
import type { Holding } from './types';

const h = (symbol: string, over: Partial<Holding> = {}): Holding => ({ id: symbol, symbol, assetType: 'STOCK', quantity: 1, ...over });

describe('holdings order', () => {
  const list = [
    h('MSFT', { marketValue: 300, currentPrice: 300, dayChangePercent: 1 }),
    h('AAPL', { marketValue: 500, currentPrice: 100 }),
    h('BTC', { quantity: 2, currentPrice: 50, dayChangePercent: -2 }),
  ];

  it.each([
    ['symbol', 'asc', ['AAPL', 'BTC', 'MSFT']],
    ['marketValue', 'desc', ['AAPL', 'MSFT', 'BTC']],
    ['weight', 'desc', ['AAPL', 'MSFT', 'BTC']],
    ['weight', 'asc', ['BTC', 'MSFT', 'AAPL']],
    ['currentPrice', 'desc', ['MSFT', 'AAPL', 'BTC']],
    // A missing day change sorts as 0.
    ['dayChangePercent', 'desc', ['MSFT', 'AAPL', 'BTC']],
  ] as const)('by %s %s', (column, direction, want) => {
    expect(sortHoldings(list, column, direction).map((x) => x.symbol)).toEqual(want);
  });

  it('the same column flips, another starts descending', () => {
    expect(nextSort({ column: 'marketValue', direction: 'desc' }, 'marketValue')).toEqual({ column: 'marketValue', direction: 'asc' });
    expect(nextSort({ column: 'marketValue', direction: 'asc' }, 'marketValue')).toEqual({ column: 'marketValue', direction: 'desc' });
    expect(nextSort({ column: 'marketValue', direction: 'asc' }, 'symbol')).toEqual({ column: 'symbol', direction: 'desc' });
  });
});

describe('holding age', () => {
  const now = new Date(2026, 5, 15, 12); // 15 June 2026, local
  it.each([
    ['2025-04-10', { kind: 'years', years: 1, months: 2 }],
    ['2025-06-15', { kind: 'years', years: 1, months: 0 }],
    ['2026-02-11', { kind: 'months', months: 4, days: 124 % 30 }],
    ['2026-05-16', { kind: 'days', days: 30 }],
    ['2026-06-10', { kind: 'days', days: 5 }],
    ['2026-06-20', { kind: 'days', days: 0 }],
  ])('since %s', (since, want) => {
    expect(holdingAge(since, now)).toEqual(want);
  });

  it('is null for an unreadable date', () => {
    expect(holdingAge('not a date', now)).toBeNull();
  });
});

describe('Return column', () => {
  it.each([
    [{ avgCost: 10, firstBuyDate: '2025-01-01' }, true],
    [{ avgCost: 0, firstBuyDate: '2025-01-01' }, false],
    [{ avgCost: 10 }, false],
  ])('%o shows its own return: %s', (over, want) => {
    expect(showsOwnReturn(h('X', over))).toBe(want);
  });
});
