import { describe, expect, it } from 'vitest';
import { cleanPins, readCompareState, returnSeries, windowStartSeconds } from './compareState';

describe('Quick Compare state', () => {
  it('cleans what it reads', () => {
    expect(
      readCompareState({
        pinnedSymbols: [{ symbol: ' aapl ', assetType: 'STOCK' }, { symbol: 'AAPL', assetType: 'STOCK' }, { symbol: 3 }, null, { symbol: 'btc/usdt', assetType: 'crypto' }],
        mode: 'sideways',
        window: '2W',
      }),
    ).toEqual({ pinnedSymbols: [{ symbol: 'AAPL', assetType: 'STOCK' }, { symbol: 'BTC/USDT', assetType: 'CRYPTO' }], mode: 'return', window: '1M' });
    expect(readCompareState('garbage')).toEqual({ pinnedSymbols: [], mode: 'return', window: '1M' });
  });

  it('keeps four pins and ignores a fifth', () => {
    const five = ['A', 'B', 'C', 'D', 'E'].map((symbol) => ({ symbol, assetType: 'STOCK' }));
    expect(cleanPins(five).map((p) => p.symbol)).toEqual(['A', 'B', 'C', 'D']);
  });

  it('measures returns from the first usable close', () => {
    expect(returnSeries([NaN, 0, 100, 0, 110, NaN, 90])).toEqual([null, null, 0, 0, 10, 10, -10]);
  });

  it('starts YTD at local midnight of 1 January', () => {
    const now = new Date(2026, 5, 15, 12).getTime();
    expect(windowStartSeconds('YTD', now)).toBe(new Date(2026, 0, 1).getTime() / 1000);
    expect(windowStartSeconds('5D', now)).toBe(now / 1000 - 5 * 86_400);
  });
});
