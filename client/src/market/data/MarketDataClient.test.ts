import { describe, expect, it } from 'vitest';
import { MarketDataClient } from './MarketDataClient';
import { windowStart, isoDate } from './ranges';

/** Answers by path prefix and records every path asked. */
function fakeApi(answers: Record<string, unknown | Error>) {
  const paths: string[] = [];
  return {
    paths,
    async get<T>(path: string): Promise<T> {
      paths.push(path);
      const key = Object.keys(answers)
        .filter((k) => path.startsWith(k))
        .sort((a, b) => b.length - a.length)[0];
      const answer = key === undefined ? new Error(`GET ${path}: 404`) : answers[key];
      if (answer instanceof Error) throw answer;
      return answer as T;
    },
  };
}

const NOW = Date.parse('2026-12-15T15:30:00Z');

describe('MarketDataClient', () => {
  it('asks each class its own endpoint with encoded symbols and the range resolution', async () => {
    const api = fakeApi({ '/stocks/bars': [], '/crypto/bars': [], '/forex/timeseries': {}, '/commodities/timeseries': { data: [] } });
    const client = new MarketDataClient(api, { now: () => NOW });
    await client.fetchBars('BRK.B', 'STOCK', '1D');
    await client.fetchBars('BTC-USD', 'CRYPTO', '1W');
    await client.fetchBars('EURUSD=X', 'FOREX', '1M');
    await client.fetchBars('GC=F', 'COMMODITY', '5Y');
    const start1W = isoDate(windowStart('1W', new Date(NOW)));
    expect(api.paths).toEqual([
      '/stocks/bars?symbol=BRK.B&timeframe=5Min&range=1D',
      `/crypto/bars?symbol=BTC-USD&timeframe=15Min&start=${start1W}&end=2026-12-15`,
      `/forex/timeseries?pair=EURUSD%3DX&interval=hourly&start_date=${isoDate(windowStart('1M', new Date(NOW)))}&end_date=2026-12-15`,
      `/commodities/timeseries?symbol=GC%3DF&interval=daily&start_date=2021-12-15&end_date=2026-12-15`,
    ]);
  });

  it('returns bars ready for a chart even when the answer is out of order', async () => {
    const api = fakeApi({ '/stocks/bars': [{ time: 2, open: 1, high: 1, low: 1, close: 2 }, { time: 1, open: 1, high: 1, low: 1, close: 1 }] });
    const bars = await new MarketDataClient(api).fetchBars('AAPL', 'STOCK', '3M');
    expect(bars.map((b) => b.time)).toEqual([1, 2]);
  });

  it('passes errors of required operations on and swallows those of optional details', async () => {
    const api = fakeApi({ '/crypto/': new Error('GET /crypto/x: 500') });
    const client = new MarketDataClient(api);
    await expect(client.fetchQuote('AAPL', 'STOCK')).rejects.toThrow('404');
    expect(await client.fetchOrderBook('BTC-USD')).toBeUndefined();
    expect(await client.fetchCryptoTrades('BTC-USD')).toEqual([]);
    expect(await client.fetchTechnicalSummary('AAPL', 'STOCK')).toBeUndefined();
  });

  it.each([
    ['a list', [{ id: 1 }]],
    ['trades', { trades: [{ id: 1 }] }],
    ['data', { data: [{ id: 1 }] }],
  ])('reads crypto trades from %s', async (_name, body) => {
    const client = new MarketDataClient(fakeApi({ '/crypto/BTC-USD/trades': body }));
    expect(await client.fetchCryptoTrades('BTC-USD')).toEqual([{ id: 1 }]);
  });

  it('maps search results to descriptors', async () => {
    const api = fakeApi({
      '/assets/search': {
        results: [
          { symbol: 'BTC-USD', name: 'Bitcoin', type: 'crypto', quoteCurrency: 'USD' },
          { symbol: 'SAP.XETRA', type: 'stock', exchange: 'XETRA', currency: 'EUR' },
        ],
      },
    });
    const results = await new MarketDataClient(api).searchAssets('b t', 'CRYPTO', 8);
    expect(api.paths[0]).toBe('/assets/search?q=b%20t&limit=8&type=crypto');
    expect(results).toEqual([
      { symbol: 'BTC-USD', name: 'Bitcoin', type: 'CRYPTO', currency: 'USD' },
      { symbol: 'SAP.XETRA', name: 'SAP.XETRA', type: 'STOCK', exchange: 'XETRA', currency: 'EUR' },
    ]);
  });

  it('retries empty stock movers on MC, PA, XETRA and LSE in turn, skipping failures', async () => {
    const api = fakeApi({
      '/movers/stocks?top=10': { gainers: [], losers: [] },
      '/movers/stocks?top=10&exchange=MC': { gainers: [], losers: [] },
      '/movers/stocks?top=10&exchange=PA': new Error('GET: 500'),
      '/movers/stocks?top=10&exchange=XETRA': {
        exchange: 'XETRA',
        gainers: [{ symbol: 'SAP.XETRA', price: 200, change: 2, percent_change: 1, currency: 'EUR' }],
        losers: [{ symbol: 'SIE.XETRA', price: 150, change: -3, percent_change: -2 }],
      },
    });
    const rows = await new MarketDataClient(api).fetchMovers('stocks');
    expect(api.paths).toEqual([
      '/movers/stocks?top=10',
      '/movers/stocks?top=10&exchange=MC',
      '/movers/stocks?top=10&exchange=PA',
      '/movers/stocks?top=10&exchange=XETRA',
    ]);
    expect(rows).toEqual([
      { symbol: 'SAP.XETRA', name: 'SAP.XETRA', price: 200, change: 2, changePercent: 1, currency: 'EUR', exchange: 'XETRA' },
      { symbol: 'SIE.XETRA', name: 'SIE.XETRA', price: 150, change: -3, changePercent: -2, exchange: 'XETRA' },
    ]);
  });

  it('caches market regions for five minutes', async () => {
    let now = 0;
    const api = fakeApi({ '/market-calendar/regions': { regions: [] } });
    const client = new MarketDataClient(api, { now: () => now });
    await client.fetchMarketRegions();
    now = 299_999;
    await client.fetchMarketRegions();
    now = 300_000;
    await client.fetchMarketRegions();
    expect(api.paths.length).toBe(2);
  });
});

describe('windowStart', () => {
  it('moves months by the local calendar', () => {
    const start = windowStart('1M', new Date(2026, 2, 31, 12));
    const expected = new Date(2026, 2, 31, 12);
    expected.setMonth(expected.getMonth() - 1);
    expect(start.getTime()).toBe(expected.getTime());
  });
});
