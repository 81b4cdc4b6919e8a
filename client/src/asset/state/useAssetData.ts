// Loads everything an asset panel shows, keeps it in the shared cache, and reloads it on the market's
// cadence while the panel is in front. Answers that arrive after the panel closed are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { marketData, type AssetClass, type AssetDescriptor } from '../../market';
import { refreshIntervalMs, readRegions, returnShouldLoad, tickShouldLoad } from '../model/cadence';
import { emptyEntry, type AssetEntry, type AssetQuote } from '../model/entry';
import { quoteToShow } from '../model/quote';
import { list, rec } from '../model/records';
import { readTechnicalSummary } from '../model/technical';
import { assetCache, dataKey, PANEL_RANGE } from './caches';

/** Parts loaded beside the cache entry, each on its own. */
export type ExtraPart =
  | 'technical'
  | 'news'
  | 'marketStructure'
  | 'orderBook'
  | 'cryptoMarketData'
  | 'cryptoTrades'
  | 'cryptoSummary'
  | 'forexStatus'
  | 'stockStatus'
  | 'commodityStats'
  | 'commodityRelated'
  | 'seasonality';

export interface AssetData {
  entry: AssetEntry | null;
  quote: AssetQuote | null;
  extras: Partial<Record<ExtraPart, unknown>>;
  loadingParts: ReadonlySet<ExtraPart>;
  loading: boolean;
  error: string | null;
  reloadPart(part: ExtraPart): void;
}

type Fetcher = () => Promise<unknown>;

function extraFetchers(symbol: string, type: AssetClass): Partial<Record<ExtraPart, Fetcher>> {
  const f: Partial<Record<ExtraPart, Fetcher>> = {
    technical: () => marketData.fetchTechnicalSummary(symbol, type),
    marketStructure: () => marketData.fetchMarketStructure(symbol, type),
    news: () => marketData.fetchNews(symbol, 10),
  };
  if (type === 'CRYPTO') {
    f.orderBook = () => marketData.fetchOrderBook(symbol);
    f.cryptoMarketData = () => marketData.fetchCryptoMarketData(symbol);
    f.cryptoTrades = () => marketData.fetchCryptoTrades(symbol, 15);
    f.cryptoSummary = () => marketData.fetchCryptoMarketSummary();
  }
  if (type === 'FOREX') f.forexStatus = () => marketData.fetchForexStatus();
  if (type === 'STOCK') f.stockStatus = () => marketData.fetchStockMarketStatus();
  if (type === 'COMMODITY') {
    f.commodityStats = () => marketData.fetchCommodityStatistics(symbol);
    f.commodityRelated = () => marketData.fetchCommodityRelated(symbol);
    f.seasonality = () => marketData.fetchCommoditySeasonality(symbol);
  }
  return f;
}

const errorText = (error: unknown): string | null => (error instanceof Error && error.message ? error.message : null);

export function useAssetData(asset: AssetDescriptor, active: boolean): AssetData {
  const { symbol, type } = asset;
  const [entry, setEntry] = useState<AssetEntry | null>(null);
  const [extras, setExtras] = useState<Partial<Record<ExtraPart, unknown>>>({});
  const [loadingParts, setLoadingParts] = useState<ReadonlySet<ExtraPart>>(new Set());
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);
  const running = useRef(false);
  const lastLoadAt = useRef<number | null>(null);

  const markPart = useCallback((part: ExtraPart, on: boolean) => {
    setLoadingParts((current) => {
      const next = new Set(current);
      if (on) next.add(part);
      else next.delete(part);
      return next;
    });
  }, []);

  const fetchPart = useCallback(
    (part: ExtraPart, target: AssetEntry, gen: number) => {
      const fetcher = extraFetchers(symbol, type)[part];
      if (!fetcher) return;
      markPart(part, true);
      fetcher()
        .catch(() => undefined)
        .then((value) => {
          if (generation.current !== gen) return;
          if (part === 'technical') {
            target.technical = readTechnicalSummary(value);
            setEntry({ ...target });
          } else if (part === 'news') {
            target.news = Array.isArray(value) ? value : [];
            setEntry({ ...target });
          } else {
            setExtras((current) => ({ ...current, [part]: value }));
          }
          markPart(part, false);
        });
    },
    [symbol, type, markPart],
  );

  const load = useCallback(
    async (force: boolean) => {
      if (running.current) return;
      const gen = generation.current;
      const key = dataKey(symbol);
      const cached = force ? undefined : assetCache.fresh(key);
      if (cached) {
        setEntry(cached);
        setError(null);
        lastLoadAt.current = cached.fetchedAt;
        // The cache keeps the shared parts; the panel's own extras are asked again.
        for (const part of Object.keys(extraFetchers(symbol, type)) as ExtraPart[]) {
          if (part !== 'technical' && part !== 'news') fetchPart(part, cached, gen);
        }
        return;
      }
      running.current = true;
      setLoading(true);
      const started = Date.now();
      const next = emptyEntry(started);
      try {
        const [quoteResult, barsResult] = await Promise.allSettled([
          marketData.fetchQuote(symbol, type),
          marketData.fetchBars(symbol, type, PANEL_RANGE),
        ]);
        if (generation.current !== gen) return;
        const quote = quoteResult.status === 'fulfilled' ? (quoteResult.value as AssetQuote) : null;
        const bars = barsResult.status === 'fulfilled' ? barsResult.value : [];
        if (!(quote && quote.price > 0) && bars.length === 0) {
          const failure = quoteResult.status === 'rejected' ? quoteResult.reason : barsResult.status === 'rejected' ? barsResult.reason : null;
          setError(errorText(failure) ?? 'No data available for this symbol');
          return;
        }
        next.quote = quoteToShow(symbol, type, quote, bars, Date.now());
        next.bars = bars;
        setEntry({ ...next });
        setError(null);
        setExtras({});
        for (const part of Object.keys(extraFetchers(symbol, type)) as ExtraPart[]) fetchPart(part, next, gen);
        if (type === 'STOCK') {
          marketData
            .fetchFundamentals(symbol)
            .catch(() => null)
            .then((value) => {
              if (generation.current !== gen) return;
              next.fundamentals = rec(value) ?? null;
              next.companyPartsDone += 1;
              setEntry({ ...next });
            });
          const optionalList = (p: Promise<unknown>) => p.catch(() => []);
          void Promise.all([
            marketData.fetchEarnings(symbol).catch(() => null),
            marketData.fetchRatings(symbol).catch(() => null),
            optionalList(marketData.fetchFilings(symbol)),
            optionalList(marketData.fetchPoliticianTrades(symbol)),
          ]).then(([earnings, ratings, filings, trades]) => {
            if (generation.current !== gen) return;
            next.earnings = earnings;
            next.ratings = ratings;
            next.filings = list(filings);
            next.politicianTrades = list(Array.isArray(trades) ? trades : rec(trades)?.trades);
            next.companyPartsDone += 1;
            setEntry({ ...next });
          });
        }
        if (type === 'FOREX') {
          marketData
            .fetchForexQuote(symbol)
            .catch(() => undefined)
            .then((value) => {
              if (generation.current !== gen) return;
              next.forexQuote = value ?? null;
              setEntry({ ...next });
            });
        }
        assetCache.set(key, next, started);
        lastLoadAt.current = started;
      } catch (failure) {
        if (generation.current === gen) setError(errorText(failure) ?? 'Failed to load data');
      } finally {
        if (generation.current === gen) {
          running.current = false;
          setLoading(false);
        }
      }
    },
    [symbol, type, fetchPart],
  );

  // The panel's view is keyed by the asset, so a new symbol mounts afresh; answers for the old one no
  // longer count once it unmounts.
  useEffect(() => {
    generation.current += 1;
    running.current = false;
    lastLoadAt.current = null;
    const gen = generation.current;
    // Started once the panel has committed, so its first state changes land on a mounted view.
    void Promise.resolve().then(() => {
      if (generation.current === gen) void load(false);
    });
    return () => {
      generation.current += 1;
      running.current = false;
    };
  }, [load]);

  // The refresh timer runs only while the panel is in front and the window visible.
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || document.visibilityState !== 'hidden');
  useEffect(() => {
    const onVisibility = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, []);

  const firstActive = useRef(true);
  useEffect(() => {
    if (!active || !visible) return;
    if (firstActive.current) firstActive.current = false;
    else if (returnShouldLoad(lastLoadAt.current, Date.now())) void load(false);
    const onFocus = () => {
      if (returnShouldLoad(lastLoadAt.current, Date.now())) void load(false);
    };
    window.addEventListener('focus', onFocus);
    let timer: ReturnType<typeof setInterval> | null = null;
    let stopped = false;
    void (async () => {
      const regions = type === 'STOCK' || type === 'COMMODITY' ? readRegions(await marketData.fetchMarketRegions()) : null;
      if (stopped) return;
      const interval = refreshIntervalMs(symbol, type, Date.now(), regions);
      timer = setInterval(() => {
        // Timer reloads skip the cache: the point is new prices.
        if (tickShouldLoad(lastLoadAt.current, Date.now(), interval, running.current)) void load(true);
      }, interval);
    })();
    return () => {
      stopped = true;
      window.removeEventListener('focus', onFocus);
      if (timer) clearInterval(timer);
    };
  }, [active, visible, symbol, type, load]);

  const reloadPart = useCallback(
    (part: ExtraPart) => {
      const target = entry ?? emptyEntry(Date.now());
      fetchPart(part, target, generation.current);
    },
    [entry, fetchPart],
  );

  return {
    entry,
    quote: entry?.quote ?? null,
    extras,
    loadingParts,
    loading,
    error,
    reloadPart,
  };
}
