import { create } from 'zustand';
import { apiClient } from '../../core/api/client';
import { KEYS } from '../../core/persistence/keys';
import { readJson, sessionArea, writeJson } from '../../core/persistence/storage';
import type { MarketConfig, MarketRegion } from './types';
import type { JsonGetter } from './MarketDataClient';

export const MARKET_CONFIG_CACHE_KEY = KEYS.marketConfigCache;
export const MARKET_CONFIG_CACHE_MS = 3_600_000;
const REGIONS: MarketRegion[] = ['US', 'EU', 'ASIA', 'LATAM'];

export const DEFAULT_MARKET_CONFIG: MarketConfig = {
  markets: ['US'],
  defaultTickers: {
    US: ['AAPL', 'MSFT', 'NVDA', 'TSLA', 'AMZN', 'GOOGL', 'META', 'NFLX'],
    EU: ['SAP.XETRA', 'ASML.AS', 'MC.PA', 'SHEL.LSE', 'IBE.MC', 'NESN.SW'],
    ASIA: ['0700.HK', '9988.HK', '005930.KO', 'BHP.AU'],
    LATAM: ['PETR4.SA', 'VALE', 'WALMEX.MX'],
  },
};

/** Builds the configuration from the backend's answer, region by region falling back to the defaults. */
export function marketConfigFrom(body: unknown): MarketConfig {
  const b = (body ?? {}) as Record<string, unknown>;
  const tickers = (b.defaultTickers ?? {}) as Record<string, unknown>;
  const defaultTickers = {} as MarketConfig['defaultTickers'];
  for (const region of REGIONS) {
    const list = tickers[region];
    defaultTickers[region] =
      Array.isArray(list) && list.length ? list.map(String) : [...DEFAULT_MARKET_CONFIG.defaultTickers[region]];
  }
  const config: MarketConfig = {
    markets: Array.isArray(b.markets) && b.markets.length ? b.markets.map(String) : [...DEFAULT_MARKET_CONFIG.markets],
    defaultTickers,
  };
  if (b.regionalStocks && typeof b.regionalStocks === 'object') {
    config.regionalStocks = b.regionalStocks as MarketConfig['regionalStocks'];
  }
  if (b.exchanges !== undefined) config.exchanges = b.exchanges;
  if (b.currencies !== undefined) config.currencies = b.currencies;
  if (b.realTimeSources !== undefined) config.realTimeSources = b.realTimeSources;
  if (b.simulated === true) config.simulated = true;
  return config;
}

export interface MarketConfigState {
  config: MarketConfig;
  loading: boolean;
  loaded: boolean;
  error: string | null;
  load(): Promise<void>;
  getTickersForRegion(region: string): string[];
}

export function createMarketConfigStore(api: JsonGetter, now: () => number = Date.now) {
  return create<MarketConfigState>((set, get) => ({
    config: DEFAULT_MARKET_CONFIG,
    loading: false,
    loaded: false,
    error: null,
    async load() {
      if (get().loading) return;
      const cached = readJson<{ config?: MarketConfig; fetchedAt?: number } | null>(
        MARKET_CONFIG_CACHE_KEY,
        null,
        sessionArea(),
      );
      if (cached?.config && typeof cached.fetchedAt === 'number' && now() - cached.fetchedAt < MARKET_CONFIG_CACHE_MS) {
        const wasLoaded = get().loaded;
        set({ config: marketConfigFrom(cached.config), loaded: true });
        if (wasLoaded) return;
      }
      set({ loading: true });
      try {
        const config = marketConfigFrom(await api.get('/market/config'));
        writeJson(MARKET_CONFIG_CACHE_KEY, { config, fetchedAt: now() }, sessionArea());
        set({ config, loading: false, loaded: true, error: null });
      } catch (error) {
        set({
          loading: false,
          error: error instanceof Error && error.message ? error.message : 'Failed to load market config',
        });
      }
    },
    getTickersForRegion(region) {
      const list = get().config.defaultTickers[region as MarketRegion];
      return list && list.length ? list : DEFAULT_MARKET_CONFIG.defaultTickers.US;
    },
  }));
}

export const useMarketConfigStore = createMarketConfigStore(apiClient);
