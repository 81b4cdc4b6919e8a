import { describe, expect, it } from 'vitest';
import { batchRequests, readBatch, withLivePrices } from './quoteBatch';
import type { WatchAsset } from './types';

describe('live prices for a list', () => {
  it('asks once per asset class however long the list is', () => {
    const assets: WatchAsset[] = [
      ...Array.from({ length: 480 }, (_, i) => ({ symbol: `S${i}`, name: `S${i}`, type: 'STOCK' as const })),
      { symbol: 'BTC-USD', name: 'BTC', type: 'CRYPTO' },
      { symbol: 'EURUSD=X', name: 'EUR', type: 'FOREX' },
      { symbol: 'GC=F', name: 'Gold', type: 'COMMODITY' },
    ];
    const requests = batchRequests(assets);
    expect(requests.map((r) => [r.type, r.symbols.length])).toEqual([
      ['STOCK', 480],
      ['CRYPTO', 1],
      ['FOREX', 1],
      ['COMMODITY', 1],
    ]);
    expect(requests[2].path).toBe('/forex/quotes?pairs=EURUSD%3DX');
  });

  it.each([
    ['STOCK', { latestTrade: { p: 110 }, prevDailyBar: { c: 100 }, currency: 'EUR' }, { price: 110, changePercent: 10, currency: 'EUR' }],
    ['CRYPTO', { price: 50, todaysChangePerc: -2 }, { price: 50, changePercent: -2 }],
    ['FOREX', { mid: 1.1, changePercent: 0.5, quote_currency: 'USD' }, { price: 1.1, changePercent: 0.5, currency: 'USD' }],
    ['COMMODITY', { price: 0 }, undefined],
  ] as const)('reads a %s entry', (type, entry, expected) => {
    expect(readBatch(type, ['X', 'MISSING'], { X: entry }).get('X')).toEqual(expected);
  });

  it('lays prices over rows and leaves rows without a price alone', () => {
    const rows: WatchAsset[] = [
      { symbol: 'A', name: 'A', type: 'STOCK', price: 1, changePercent: 1 },
      { symbol: 'B', name: 'B', type: 'STOCK', price: 2 },
    ];
    expect(withLivePrices(rows, new Map([['A', { price: 5 }]]))).toEqual([{ ...rows[0], price: 5 }, rows[1]]);
  });
});
