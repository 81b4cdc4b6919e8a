// The AI Portfolio store. Only the active portfolio and the advanced-figures switch are kept on the
// device; everything else lives for the page and `reset` empties it (at sign-out).
//
// The timers, a filter change and "Load more" overlap: a trades page is applied only while the filter it
// was asked with is still the portfolio's filter and no newer first page has been asked for, and "Load more"
// appends to the trades held when its answer arrives only if it continues from their cursor. A performance
// answer for a period the user has since left is dropped the same way.
import { createStore } from 'zustand/vanilla';
import { isApiError, type TextPair } from '../../core';
import { deniesAccess } from '../model/access';
import {
  parseMetrics,
  parsePerformance,
  parsePositions,
  parseSummaries,
  parseSummary,
  parseTrade,
  parseTradesPage,
  type BotMetrics,
  type BotPerformance,
  type BotPosition,
  type BotSummary,
  type BotTrade,
} from '../model/types';
import type { BotApi, Period } from './botApi';

export const PAGE_SIZE = 50;
export const RECENT_TRADES = 20;

export type TradeStatusFilter = 'OPEN' | 'CLOSED' | null;

export interface TradesList {
  trades: BotTrade[];
  nextCursor: string | null;
  loadedAt: number;
  status: TradeStatusFilter;
  side: 'BUY' | 'SELL' | null;
}

export interface PersistedBotState {
  activePortfolioId: string | null;
  metricsPanelExpanded: boolean;
}

export interface KeptState {
  read(): PersistedBotState;
  write(state: PersistedBotState): void;
}

type LoadingKey = 'catalog' | 'positions' | 'trades' | 'metrics' | 'performance' | 'tradeDetail' | 'allTrades';

export interface BotState extends PersistedBotState {
  catalogLoaded: boolean;
  portfolios: BotSummary[];
  summaryById: Record<string, BotSummary>;
  positionsById: Record<string, BotPosition[]>;
  recentTradesById: Record<string, BotTrade[]>;
  metricsById: Record<string, BotMetrics>;
  performanceById: Record<string, BotPerformance>;
  performancePeriodById: Record<string, Period>;
  allTradesById: Record<string, TradesList>;
  tradeDetailById: Record<string, BotTrade>;
  loading: Record<LoadingKey, boolean>;
  errors: Record<string, TextPair>;
  accessDenied: boolean;
  lastFetched: Record<string, number>;

  setActivePortfolio(id: string | null): void;
  setMetricsPanelExpanded(expanded: boolean): void;
  loadCatalog(): Promise<void>;
  loadSummary(id: string): Promise<void>;
  loadPositions(id: string): Promise<void>;
  loadRecentTrades(id: string): Promise<void>;
  loadMetrics(id: string): Promise<void>;
  loadPerformance(id: string, period?: Period): Promise<void>;
  loadTradeDetail(id: string, tradeId: string): Promise<void>;
  loadTradesPage(
    id: string,
    options: { cursor?: string | null; status?: TradeStatusFilter; side?: 'BUY' | 'SELL' | null; reset?: boolean },
  ): Promise<{ nextCursor: string | null; count: number } | null>;
  refreshActive(): Promise<void>;
  reset(): void;
}

export const NO_ACCESS_TEXT: TextPair = { en: 'You do not have access to this portfolio.', es: 'No tienes acceso a esta cartera.' };
const UNKNOWN_ERROR: TextPair = { en: 'Unknown error', es: 'Error desconocido' };

/** What a failed load shows. */
export function errorText(error: unknown): TextPair {
  if (isApiError(error) && (error.status === 403 || error.status === 404)) return NO_ACCESS_TEXT;
  if (error instanceof Error && error.message) return { en: error.message, es: error.message };
  return UNKNOWN_ERROR;
}

const IDLE: Record<LoadingKey, boolean> = {
  catalog: false,
  positions: false,
  trades: false,
  metrics: false,
  performance: false,
  tradeDetail: false,
  allTrades: false,
};

export function createBotStore(deps: { api: BotApi; kept: KeptState; now?: () => number }) {
  const now = deps.now ?? (() => Date.now());
  const kept = deps.kept.read();
  // Every first page of trades takes a ticket per portfolio; only the newest ticket's answers apply.
  const tradeTickets = new Map<string, number>();
  const performanceTickets = new Map<string, number>();

  const empty = () => ({
    catalogLoaded: false,
    portfolios: [] as BotSummary[],
    summaryById: {},
    positionsById: {},
    recentTradesById: {},
    metricsById: {},
    performanceById: {},
    performancePeriodById: {},
    allTradesById: {},
    tradeDetailById: {},
    loading: { ...IDLE },
    errors: {},
    accessDenied: false,
    lastFetched: {},
  });

  return createStore<BotState>()((set, get) => {
    const persist = () => deps.kept.write({ activePortfolioId: get().activePortfolioId, metricsPanelExpanded: get().metricsPanelExpanded });
    const setLoading = (key: LoadingKey, value: boolean) => set((s) => ({ loading: { ...s.loading, [key]: value } }));
    const succeeded = (key: string) =>
      set((s) => {
        const errors = { ...s.errors };
        delete errors[key];
        return { errors, lastFetched: { ...s.lastFetched, [key]: now() } };
      });
    const failed = (key: string, error: unknown) =>
      set((s) => ({ errors: { ...s.errors, [key]: errorText(error) }, accessDenied: s.accessDenied || deniesAccess(error) }));

    // One load: the request, then on success its slot and the cleared error; on failure the error only.
    async function load<T>(key: string, flag: LoadingKey | null, request: () => Promise<unknown>, apply: (raw: unknown) => T): Promise<T | null> {
      if (flag) setLoading(flag, true);
      try {
        const result = apply(await request());
        succeeded(key);
        return result;
      } catch (error) {
        failed(key, error);
        return null;
      } finally {
        if (flag) setLoading(flag, false);
      }
    }

    return {
      activePortfolioId: kept.activePortfolioId,
      metricsPanelExpanded: kept.metricsPanelExpanded,
      ...empty(),

      setActivePortfolio(id) {
        set({ activePortfolioId: id });
        persist();
      },
      setMetricsPanelExpanded(expanded) {
        set({ metricsPanelExpanded: expanded });
        persist();
      },

      async loadCatalog() {
        await load('catalog', 'catalog', deps.api.portfolios, (raw) => {
          const portfolios = parseSummaries(raw);
          const summaryById = { ...get().summaryById };
          for (const p of portfolios) summaryById[p.id] = p;
          const remembered = get().activePortfolioId;
          const active = portfolios.some((p) => p.id === remembered) ? remembered : (portfolios[0]?.id ?? null);
          set({ portfolios, summaryById, accessDenied: false, catalogLoaded: true, activePortfolioId: active });
          persist();
        });
        if (!get().catalogLoaded && get().accessDenied) set({ catalogLoaded: true });
      },

      async loadSummary(id) {
        await load(`summary:${id}`, null, () => deps.api.summary(id), (raw) => {
          const summary = parseSummary(raw);
          if (summary) set((s) => ({ summaryById: { ...s.summaryById, [id]: summary }, portfolios: s.portfolios.map((p) => (p.id === id ? summary : p)) }));
        });
      },

      async loadPositions(id) {
        await load(`positions:${id}`, 'positions', () => deps.api.positions(id), (raw) =>
          set((s) => ({ positionsById: { ...s.positionsById, [id]: parsePositions(raw) } })),
        );
      },

      async loadRecentTrades(id) {
        await load(`trades:${id}`, 'trades', () => deps.api.trades(id, { limit: RECENT_TRADES }), (raw) =>
          set((s) => ({ recentTradesById: { ...s.recentTradesById, [id]: parseTradesPage(raw).trades } })),
        );
      },

      async loadMetrics(id) {
        await load(`metrics:${id}`, 'metrics', () => deps.api.metrics(id), (raw) =>
          set((s) => ({ metricsById: { ...s.metricsById, [id]: parseMetrics(raw) } })),
        );
      },

      async loadPerformance(id, period) {
        const chosen = period ?? get().performancePeriodById[id] ?? '3M';
        const ticket = (performanceTickets.get(id) ?? 0) + 1;
        performanceTickets.set(id, ticket);
        set((s) => ({ performancePeriodById: { ...s.performancePeriodById, [id]: chosen } }));
        await load(`performance:${id}`, 'performance', () => deps.api.performance(id, chosen), (raw) => {
          if (performanceTickets.get(id) !== ticket) return;
          set((s) => ({ performanceById: { ...s.performanceById, [id]: parsePerformance(raw) } }));
        });
      },

      async loadTradeDetail(id, tradeId) {
        await load(`tradeDetail:${tradeId}`, 'tradeDetail', () => deps.api.trade(id, tradeId), (raw) => {
          const trade = parseTrade(raw);
          if (trade) set((s) => ({ tradeDetailById: { ...s.tradeDetailById, [tradeId]: trade } }));
        });
      },

      async loadTradesPage(id, options) {
        const held = get().allTradesById[id];
        const status = options.status !== undefined ? options.status : (held?.status ?? null);
        const side = options.side !== undefined ? options.side : (held?.side ?? null);
        const first = options.reset || !options.cursor;
        if (first) tradeTickets.set(id, (tradeTickets.get(id) ?? 0) + 1);
        const ticket = tradeTickets.get(id) ?? 0;
        if (first)
          set((s) => ({
            allTradesById: { ...s.allTradesById, [id]: { trades: options.reset ? [] : (held?.trades ?? []), nextCursor: null, loadedAt: held?.loadedAt ?? 0, status, side } },
          }));
        const cursor = first ? null : (options.cursor ?? null);
        return load(`allTrades:${id}`, 'allTrades', () => deps.api.trades(id, { cursor, limit: PAGE_SIZE, status, side }), (raw) => {
          const page = parseTradesPage(raw);
          const current = get().allTradesById[id];
          // An answer for a filter or a first page that has since been replaced no longer matches.
          if (tradeTickets.get(id) !== ticket || !current || current.status !== status || current.side !== side) return null;
          if (!first && current.nextCursor !== cursor) return null;
          const trades = first ? page.trades : [...current.trades, ...page.trades];
          set((s) => ({ allTradesById: { ...s.allTradesById, [id]: { trades, nextCursor: page.nextCursor, loadedAt: now(), status, side } } }));
          return { nextCursor: page.nextCursor, count: page.trades.length };
        });
      },

      async refreshActive() {
        const id = get().activePortfolioId;
        if (!id) return;
        const s = get();
        await Promise.all([s.loadSummary(id), s.loadPositions(id), s.loadRecentTrades(id), s.loadMetrics(id)]);
      },

      reset() {
        tradeTickets.clear();
        performanceTickets.clear();
        set(empty());
      },
    };
  });
}

export type BotStore = ReturnType<typeof createBotStore>;
