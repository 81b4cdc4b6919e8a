// One thin client over the backend's market families: four asset classes in, one Quote and one Bar
// shape out. It keeps no cache of quotes or bars; callers decide how long data lives.
import { apiPath, withQuery } from '../../ui';
import { moversExchange, MoversCache } from './movers';
import { barFromRaw, commodityQuote, cryptoQuote, entryFor, forexQuote, orderBars } from './quotes';
import { isoDate, resolutionFor, windowStart } from './ranges';
import type { AssetClass, AssetDescriptor, Bar, ChartRange, Quote, RawBar } from './types';

export interface JsonGetter {
  get<T = unknown>(path: string): Promise<T>;
}

export type MoversKind = 'stocks' | 'crypto' | 'forex';

export interface MoverRow {
  symbol: string;
  name: string;
  price: number;
  change: number;
  changePercent: number;
  currency?: string;
  exchange?: string;
}

interface MoversAnswer {
  gainers?: Array<Record<string, unknown>>;
  losers?: Array<Record<string, unknown>>;
  exchange?: string;
}

export const MOVERS_KIND_BY_CLASS: Partial<Record<AssetClass, MoversKind>> = {
  STOCK: 'stocks',
  CRYPTO: 'crypto',
  FOREX: 'forex',
};

const STOCK_MOVERS_FALLBACK_EXCHANGES = ['MC', 'PA', 'XETRA', 'LSE'];
export const REGIONS_CACHE_MS = 5 * 60_000;

function asList(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export interface MarketDataClientOptions {
  now?: () => number;
  moversCache?: MoversCache;
}

export class MarketDataClient {
  private readonly now: () => number;
  private readonly moversCache: MoversCache;
  private regions: { value: unknown; at: number } | null = null;

  constructor(
    private readonly api: JsonGetter,
    options: MarketDataClientOptions = {},
  ) {
    this.now = options.now ?? Date.now;
    this.moversCache = options.moversCache ?? new MoversCache(() => null, this.now);
  }

  /** Optional details never fail: any error becomes the fallback. */
  private async optional<T>(path: string, fallback: T): Promise<T | unknown> {
    try {
      return await this.api.get(path);
    } catch {
      return fallback;
    }
  }

  async fetchQuote(symbol: string, type: AssetClass): Promise<Quote> {
    const now = this.now();
    switch (type) {
      case 'STOCK':
        return this.api.get<Quote>(apiPath('stocks', 'quote', symbol));
      case 'CRYPTO':
        return cryptoQuote(symbol, entryFor(await this.api.get(withQuery('/crypto/prices', { symbols: symbol })), symbol), now);
      case 'FOREX':
        return forexQuote(symbol, entryFor(await this.api.get(withQuery('/forex/quotes', { pairs: symbol })), symbol), now);
      case 'COMMODITY':
        return commodityQuote(
          symbol,
          entryFor(await this.api.get(withQuery('/commodities/quotes', { symbols: symbol })), symbol),
          now,
        );
    }
  }

  async fetchBars(symbol: string, type: AssetClass, range: ChartRange): Promise<Bar[]> {
    const { timeframe, interval } = resolutionFor(range);
    const nowDate = new Date(this.now());
    const start = isoDate(windowStart(range, nowDate));
    const end = isoDate(nowDate);
    let raw: unknown;
    switch (type) {
      case 'STOCK':
        raw = await this.api.get(withQuery('/stocks/bars', { symbol, timeframe, range }));
        break;
      case 'CRYPTO':
        raw = await this.api.get(
          withQuery('/crypto/bars', { symbol, timeframe, start, end }),
        );
        break;
      case 'FOREX':
        raw = ((await this.api.get(
          withQuery('/forex/timeseries', { pair: symbol, interval, start_date: start, end_date: end }),
        )) as { data?: unknown })?.data;
        break;
      case 'COMMODITY':
        raw = ((await this.api.get(
          withQuery('/commodities/timeseries', { symbol, interval, start_date: start, end_date: end }),
        )) as { data?: unknown })?.data;
        break;
    }
    return orderBars(asList(raw).map((bar) => barFromRaw(bar as RawBar)));
  }

  fetchFundamentals(symbol: string) {
    return this.api.get(apiPath('stocks', 'fundamentals', symbol));
  }

  async fetchForexQuote(pair: string): Promise<Record<string, unknown> | undefined> {
    return entryFor(await this.api.get(withQuery('/forex/quotes', { pairs: pair })), pair);
  }

  async fetchNews(symbol: string, limit = 10): Promise<unknown[]> {
    const body = (await this.api.get(withQuery('/news', { tickers: symbol, limit }))) as { news?: unknown } | null;
    return asList(body?.news);
  }

  fetchEarnings(symbol: string) {
    return this.api.get(apiPath('stocks', symbol, 'earnings'));
  }

  fetchRatings(symbol: string) {
    return this.api.get(apiPath('stocks', symbol, 'ratings'));
  }

  fetchFilings(symbol: string, limit = 20) {
    return this.api.get(withQuery(apiPath('stocks', symbol, 'filings'), { limit }));
  }

  fetchPoliticianTrades(symbol: string, limit = 10) {
    return this.api.get(withQuery(apiPath('stocks', symbol, 'politician-trades'), { limit }));
  }

  fetchTechnicalSummary(symbol: string, type: AssetClass) {
    const route: Record<AssetClass, readonly [string, string]> = {
      STOCK: ['/stocks/technical-summary', 'symbol'],
      FOREX: ['/forex/technical-summary', 'pair'],
      CRYPTO: ['/crypto/technical-summary', 'symbol'],
      COMMODITY: ['/commodities/technical-summary', 'symbol'],
    };
    if (!(type in route)) return Promise.resolve(undefined);
    const [path, name] = route[type];
    return this.optional(withQuery(path, { [name]: symbol }), undefined);
  }

  fetchOrderBook(symbol: string, limit = 20) {
    return this.optional(withQuery(apiPath('crypto', symbol, 'orderbook'), { limit }), undefined);
  }

  fetchCryptoMarketData(symbol: string) {
    return this.optional(apiPath('crypto', symbol, 'market-data'), undefined);
  }

  async fetchCryptoTrades(symbol: string, limit = 15): Promise<unknown[]> {
    const body = await this.optional(withQuery(apiPath('crypto', symbol, 'trades'), { limit }), []);
    if (Array.isArray(body)) return body;
    const record = (body ?? {}) as { trades?: unknown; data?: unknown };
    if (Array.isArray(record.trades)) return record.trades;
    return asList(record.data);
  }

  fetchCommodityStatistics(symbol: string) {
    return this.optional(withQuery('/commodities/statistics', { symbol }), undefined);
  }

  fetchCommodityRelated(symbol: string) {
    return this.optional(withQuery('/commodities/related', { symbol }), undefined);
  }

  fetchCommoditySeasonality(symbol: string, years = 5) {
    return this.optional(withQuery('/commodities/seasonality', { symbol, years }), undefined);
  }

  fetchMarketStructure(symbol: string, type: AssetClass) {
    return this.optional(withQuery(apiPath('stocks', 'market-structure', symbol), { type: type.toLowerCase() }), undefined);
  }

  fetchCryptoMarketSummary() {
    return this.optional('/crypto/market-summary', undefined);
  }

  fetchForexStatus() {
    return this.optional('/forex/status', undefined);
  }

  fetchStockMarketStatus() {
    return this.optional('/stocks/market-status', undefined);
  }

  async fetchMarketRegions(): Promise<unknown> {
    if (this.regions && this.now() - this.regions.at < REGIONS_CACHE_MS) return this.regions.value;
    try {
      const value = await this.api.get('/market-calendar/regions');
      this.regions = { value, at: this.now() };
      return value;
    } catch {
      return undefined;
    }
  }

  async searchAssets(query: string, type?: AssetClass, limit = 20): Promise<AssetDescriptor[]> {
    const body = (await this.api.get(withQuery('/assets/search', { q: query, limit, type: type?.toLowerCase() }))) as {
      results?: unknown;
    } | null;
    return asList(body?.results).map((item) => {
      const r = item as Record<string, unknown>;
      const symbol = String(r.symbol ?? '');
      const descriptor: AssetDescriptor = {
        symbol,
        name: typeof r.name === 'string' && r.name ? r.name : symbol,
        type: String(r.type ?? 'STOCK').toUpperCase() as AssetClass,
      };
      if (typeof r.exchange === 'string') descriptor.exchange = r.exchange;
      const currency = r.currency ?? r.quoteCurrency;
      if (typeof currency === 'string') descriptor.currency = currency;
      return descriptor;
    });
  }

  fetchPremarketMovers(direction: 'up' | 'down', limit = 20, exchange?: string, sector?: string, minPctChange?: number) {
    const path =
      withQuery('/movers/premarket', [
        ['direction', direction],
        ['limit', limit],
        ['exchange', exchange],
        ['sector', sector],
        ['minPctChange', minPctChange],
      ]);
    return this.moversCache.get(path, () => this.api.get(path));
  }

  fetchUnusualVolume(limit = 20, exchange?: string, sector?: string, multiplier?: number) {
    const path =
      withQuery('/movers/unusual-volume', [
        ['limit', limit],
        ['exchange', exchange],
        ['sector', sector],
        ['multiplier', multiplier],
      ]);
    return this.moversCache.get(path, () => this.api.get(path));
  }

  fetch52WeekExtremes(type: 'highs' | 'lows', limit = 20, exchange?: string, sector?: string) {
    const path =
      withQuery('/movers/52w-extremes', [
        ['type', type],
        ['limit', limit],
        ['exchange', exchange],
        ['sector', sector],
      ]);
    return this.moversCache.get(path, () => this.api.get(path));
  }

  fetchStockMovers(limit = 20, exchange?: string) {
    const path =
      withQuery('/movers/stocks', [
        ['top', limit],
        ['exchange', moversExchange(exchange)],
      ]);
    return this.moversCache.get(path, () => this.api.get(path));
  }

  /** Explorer lists: gainers then losers. Empty US stock lists are retried on the European exchanges. */
  async fetchMovers(kind: MoversKind, top = 10): Promise<MoverRow[]> {
    const base = withQuery(apiPath('movers', kind), { top });
    let answer = (await this.api.get<MoversAnswer>(base)) ?? {};
    const hasRows = (a: MoversAnswer) => asList(a.gainers).length > 0 || asList(a.losers).length > 0;
    if (kind === 'stocks' && !hasRows(answer)) {
      for (const exchange of STOCK_MOVERS_FALLBACK_EXCHANGES) {
        try {
          const retry = (await this.api.get<MoversAnswer>(withQuery(base, { exchange }))) ?? {};
          if (hasRows(retry)) {
            answer = retry;
            break;
          }
        } catch {
          // Try the next exchange.
        }
      }
    }
    const toRow = (item: unknown): MoverRow => {
      const r = item as Record<string, unknown>;
      const row: MoverRow = {
        symbol: String(r.symbol ?? ''),
        name: String(r.symbol ?? ''),
        price: Number(r.price ?? 0),
        change: Number(r.change ?? 0),
        changePercent: Number(r.percent_change ?? 0),
      };
      if (typeof r.currency === 'string') row.currency = r.currency;
      if (answer.exchange) row.exchange = answer.exchange;
      return row;
    };
    return [...asList(answer.gainers).map(toRow), ...asList(answer.losers).map(toRow)];
  }
}
