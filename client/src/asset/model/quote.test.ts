import { describe, expect, it } from 'vitest';
import type { AssetQuote } from './entry';
import { quoteToShow } from './quote';

const NOW = Date.parse('2026-12-15T15:00:00Z');
const bars = [
  { time: 100, open: 10, high: 12, low: 9, close: 11, volume: 5 },
  { time: 200, open: 11, high: 13, low: 10, close: 12.1, volume: 6 },
];
const quote = (extra: Partial<AssetQuote>): AssetQuote => ({ symbol: 'X', price: 12.5, change: 0, changePercent: 0, volume: 0, timestamp: NOW, ...extra });

describe('the quote the header shows', () => {
  it('is built from the bars when the price is 0 or missing', () => {
    expect(quoteToShow('X', 'STOCK', quote({ price: 0 }), bars, NOW)?.price).toBe(12.1);
    expect(quoteToShow('X', 'STOCK', null, bars, NOW)?.price).toBe(12.1);
    expect(quoteToShow('X', 'STOCK', null, [], NOW)).toBeNull();
  });

  it('takes the change of forex and commodities from the last two closes only when the quote has none', () => {
    const shown = quoteToShow('GC=F', 'COMMODITY', quote({}), bars, NOW);
    expect(shown?.change).toBeCloseTo(1.1, 9);
    expect(shown?.changePercent).toBeCloseTo(10, 9);
    expect(shown).toMatchObject({ open: 11, high: 13, low: 10, previousClose: 11, price: 12.5 });
    expect(quoteToShow('EURUSD', 'FOREX', quote({ change: 0.2, changePercent: 0 }), bars, NOW)?.change).toBe(0.2);
  });

  it('leaves a stock quote with a price as it is', () => {
    const own = quote({ change: 0, changePercent: 0 });
    expect(quoteToShow('X', 'STOCK', own, bars, NOW)).toBe(own);
  });
});
