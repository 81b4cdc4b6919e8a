import { describe, expect, it } from 'vitest';
import { barFromRaw, commodityQuote, cryptoQuote, entryFor, forexQuote, orderBars, quoteFromBars } from './quotes';

const NOW = 1_765_800_000_000;

describe('quote mapping per class', () => {
  it('maps a crypto entry, taking the first entry when keyed by another form', () => {
    const body = {
      'X:BTCUSD': {
        price: 100_000,
        todaysChange: 1500,
        dailyChange: 9,
        dailyBar: { o: 98_500, h: 101_000, l: 98_000, v: 1234 },
        prevDailyBar: { c: 98_500 },
        source: 'sim',
      },
    };
    expect(cryptoQuote('BTC-USD', entryFor(body, 'BTC-USD'), NOW)).toEqual({
      symbol: 'BTC-USD',
      price: 100_000,
      change: 1500,
      changePercent: 9,
      volume: 1234,
      high: 101_000,
      low: 98_000,
      open: 98_500,
      previousClose: 98_500,
      timestamp: NOW,
      currency: 'USD',
      source: 'sim',
    });
  });

  it('maps forex mid to price with no change', () => {
    const q = forexQuote('EURUSD=X', { mid: 1.085, time: 1234, quote_currency: 'USD' }, NOW);
    expect(q).toMatchObject({ price: 1.085, change: 0, changePercent: 0, volume: 0, timestamp: 1234, currency: 'USD' });
  });

  it('parses a commodity date and defaults the currency', () => {
    const q = commodityQuote('GC=F', { price: 2400, change: 12, changePercent: 0.5, date: '2026-12-15T15:00:00Z' }, NOW);
    expect(q).toMatchObject({ price: 2400, change: 12, timestamp: Date.parse('2026-12-15T15:00:00Z'), currency: 'USD' });
  });

  it.each([
    ['crypto', cryptoQuote],
    ['forex', forexQuote],
    ['commodity', commodityQuote],
  ])('a %s answer without an entry gives the zero quote', (_name, map) => {
    expect(map('X', entryFor({}, 'X'), NOW)).toEqual({
      symbol: 'X',
      price: 0,
      change: 0,
      changePercent: 0,
      volume: 0,
      timestamp: NOW,
    });
  });
});

describe('bars', () => {
  it('reads a time in seconds or a date', () => {
    expect(barFromRaw({ time: 10, open: 1, high: 2, low: 0.5, close: 1.5 }).time).toBe(10);
    expect(barFromRaw({ date: '2026-01-02T00:00:01.900Z', open: 1, high: 2, low: 0.5, close: 1.5, volume: 7 })).toEqual({
      time: Date.parse('2026-01-02T00:00:01Z') / 1000,
      open: 1,
      high: 2,
      low: 0.5,
      close: 1.5,
      volume: 7,
    });
  });

  it('orders bars ascending and keeps the later of equal times', () => {
    const bar = (time: number, close: number) => ({ time, open: 1, high: 1, low: 1, close });
    expect(orderBars([bar(3, 1), bar(1, 2), bar(3, 9), bar(NaN, 4), bar(2, 5)])).toEqual([bar(1, 2), bar(2, 5), bar(3, 9)]);
  });
});

describe('quoteFromBars', () => {
  const bar = (time: number, open: number, close: number, volume?: number) => ({
    time,
    open,
    high: Math.max(open, close),
    low: Math.min(open, close),
    close,
    volume,
  });

  it('gives the zero quote without bars', () => {
    expect(quoteFromBars('A', [], NOW).price).toBe(0);
  });

  it('measures one bar from its own open, without a previous close', () => {
    const q = quoteFromBars('A', [bar(100, 50, 55, 10)]);
    expect(q).toMatchObject({ price: 55, change: 5, changePercent: 10, volume: 10, timestamp: 100_000 });
    expect(q.previousClose).toBeUndefined();
  });

  it('measures several bars from the first open and takes the previous close', () => {
    const q = quoteFromBars('A', [bar(1, 100, 101), bar(2, 101, 99), bar(3, 99, 110)]);
    expect(q).toMatchObject({ price: 110, change: 10, changePercent: 10, previousClose: 99, volume: 0 });
  });

  it('does not divide by a zero open', () => {
    expect(quoteFromBars('A', [bar(1, 0, 5)]).changePercent).toBe(0);
  });
});
