import { describe, expect, it } from 'vitest';
import type { MarketOverview } from './overview';
import { buildTickerItems, tickerChangeText, tickerPriceText } from './tickerItems';

const overview = {
  indices: { SPY: { latestTrade: { p: 110 }, prevDailyBar: { c: 100 } }, ZERO: { dailyBar: { c: 5 }, prevDailyBar: { c: 0 } } },
  globalMarketIndices: [
    { symbol: '^VIX', price: 15.2, change: -0.4, changePercent: -2.5 },
    { symbol: '^VIX3M', price: 17, changePercent: 1 },
    { symbol: 'TNX', price: 4.1, change: 0.01 },
    { symbol: 'DX-Y.NYB', price: 104.123, changePercent: 0 },
    { symbol: 'UNKNOWN', price: 1 },
  ],
  treasuryYields: { yields: [{ maturity: '10Y', rate: 4.21, change: 0.05 }] },
  crypto: { 'BTC/USD': { price: 65000.5, todaysChangePerc: 1.234 }, 'ETH-USDT': { price: 3000 }, bad: 7 },
  forex: {
    EURUSD: { mid: 1.08456, previousClose: 1.09, base_currency: 'EUR', quote_currency: 'USD' },
    USDJPY: { mid: 151.234, previousClose: 0, base_currency: 'USD', quote_currency: 'JPY' },
  },
  commodities: [{ symbol: 'GC', name: 'Gold', price: 2400, changePercent: 0.5 }, { symbol: 'HG', name: 'Copper', price: '4.5' }],
  tickerStocks: { AAPL: { latestTrade: { p: 200 }, dailyBar: { o: 202 } } },
} as unknown as MarketOverview;

describe('ticker items', () => {
  it('maps every section in the tape order', () => {
    const items = buildTickerItems(overview);
    expect(items.map((i) => [i.symbol, i.realSymbol, i.assetClass, i.kind])).toEqual([
      ['SPY', 'SPY', 'STOCK', 'currency'],
      ['ZERO', 'ZERO', 'STOCK', 'currency'],
      ['VIX', '^VIX', null, 'index'],
      ['10Y', 'TNX', null, 'yield'],
      ['DXY', 'DX-Y.NYB', null, 'index'],
      ['BTC', 'BTC/USD', 'CRYPTO', 'crypto'],
      ['ETH', 'ETH-USDT', 'CRYPTO', 'crypto'],
      ['EUR/USD', 'EURUSD', 'FOREX', 'forex'],
      ['USD/JPY', 'USDJPY', 'FOREX', 'forex'],
      ['GOLD', 'GC', 'COMMODITY', 'commodity'],
      ['COPPER', 'HG', 'COMMODITY', 'commodity'],
      ['AAPL', 'AAPL', 'STOCK', 'currency'],
    ]);
  });

  it.each([
    ['SPY', '$110.00', '▲ +10.00%'],
    ['ZERO', '$5.00', '■ 0.00%'],
    ['VIX', '15.20', '▼ -2.50%'],
    ['10Y', '4.21%', '▲ +5 bps'],
    ['DXY', '104.12', '■ 0.00%'],
    ['BTC', '$65,000.50', '▲ +1.23%'],
    ['EUR/USD', '1.0846', '▼ -0.50%'],
    ['USD/JPY', '151.23', '■ 0.00%'],
    ['COPPER', '$4.50', '■ 0.00%'],
    ['AAPL', '$200.00', '▼ -0.99%'],
  ])('%s reads %s %s', (symbol, price, change) => {
    const found = buildTickerItems(overview).find((i) => i.symbol === symbol)!;
    expect([tickerPriceText(found), tickerChangeText(found)]).toEqual([price, change]);
  });

  it('reads nothing from an empty or malformed overview', () => {
    expect(buildTickerItems(null)).toEqual([]);
    expect(buildTickerItems({ indices: [] as never, crypto: 'x' as never, commodities: {} as never })).toEqual([]);
  });
});
