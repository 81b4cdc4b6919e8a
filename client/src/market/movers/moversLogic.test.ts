import { describe, expect, it } from 'vitest';
import { fallbackRows, isRateLimited, needsFallback, nextSort, passesChips, readRows, sortRows } from './moversLogic';

const rows = readRows([
  { symbol: 'XOM', percent_change: 3, sector: 'Energy', volume: 10 },
  { symbol: 'AAPL', percent_change: 5, sector: 'Information Technology' },
  { symbol: 'JPM', percent_change: null, sector: 'Financials', volume: 30 },
  { symbol: 'CVX', percent_change: 1, volume: 20 },
  { name: 'no symbol' },
]);

describe('movers rules', () => {
  it('drops rows without a symbol', () => expect(rows.map((r) => r.symbol)).toEqual(['XOM', 'AAPL', 'JPM', 'CVX']));

  it('keeps rows whose sector contains any chosen chip, all rows with none chosen', () => {
    expect(rows.filter((r) => passesChips(r, new Set(['Tech', 'Energy']))).map((r) => r.symbol)).toEqual(['XOM', 'AAPL']);
    expect(rows.filter((r) => passesChips(r, new Set()))).toHaveLength(4);
  });

  it('sorts with missing values last in both directions', () => {
    expect(sortRows(rows, { key: 'percent_change', descending: true }).map((r) => r.symbol)).toEqual(['AAPL', 'XOM', 'CVX', 'JPM']);
    expect(sortRows(rows, { key: 'percent_change', descending: false }).map((r) => r.symbol)).toEqual(['CVX', 'XOM', 'AAPL', 'JPM']);
    expect(sortRows(rows, { key: 'sector', descending: false }).map((r) => r.symbol)).toEqual(['XOM', 'JPM', 'AAPL', 'CVX']);
    expect(sortRows(rows, { key: 'volume', descending: true }).map((r) => r.symbol)).toEqual(['JPM', 'CVX', 'XOM', 'AAPL']);
  });

  it('starts Symbol ascending and flips on a second press', () => {
    const first = nextSort({ key: 'percent_change', descending: true }, 'symbol');
    expect(first).toEqual({ key: 'symbol', descending: false });
    expect(nextSort(first, 'symbol')).toEqual({ key: 'symbol', descending: true });
    expect(nextSort(first, 'volume')).toEqual({ key: 'volume', descending: true });
  });

  it.each([
    ['HTTP 429: Too Many Requests', true],
    ['Request failed:429', true],
    ['error 4290', false],
    ['code 429x', false],
    ['code_429', false],
  ])('%s is rate-limited: %s', (text, limited) => expect(isRateLimited(text)).toBe(limited));

  it('falls back to daily movers only outside NYSE and NASDAQ', () => {
    expect([needsFallback([], 'IBEX'), needsFallback([], 'NYSE'), needsFallback([], ''), needsFallback(rows, 'DAX')]).toEqual([true, false, false, false]);
    expect(fallbackRows({ gainers: [{ symbol: 'SAN.MC', volume: 9, sector: 'Banks' }], losers: [] }, 'highs')).toMatchObject([{ symbol: 'SAN.MC', volume: 0, sector: null }]);
  });
});
