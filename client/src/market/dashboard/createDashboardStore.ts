// The dashboard's data: one market overview loaded in full every three minutes and refreshed by a
// lighter price call every fifteen seconds while some view subscribes, plus the regional snapshots
// of "Top Stocks". The store outlives the views; only its timers stop with the last subscriber.
import { create } from 'zustand';
import { withQuery } from '../../ui';
import { CADENCES } from '../refresh/cadences';
import { startPoller, type PollerEnvironment } from '../refresh/poller';
import { INTL_REGIONS, INTL_STOCKS, type IntlRegion } from './intlStocks';
import { isRecord, PRICE_FIELDS, type MarketOverview, type Snapshot } from './overview';

export const INTL_FRESH_MS = 15_000;
export const PRICE_WARNING_EVERY_MS = 60_000;
export const FAILED_TO_LOAD = 'Failed to load dashboard';

export interface DashboardState {
  data: MarketOverview | null;
  loading: boolean;
  error: string | null;
  lastUpdated: number | null;
  lastFullUpdated: number | null;
  intlStocks: Record<IntlRegion, Record<string, Snapshot>>;
  intlFetchedAt: Record<IntlRegion, number | null>;
  intlLoading: Record<IntlRegion, boolean>;
  fetchDashboard(): Promise<void>;
  fetchPrices(): Promise<void>;
  fetchIntlStocks(region: IntlRegion): Promise<void>;
  /** Counts a view that shows dashboard data; the returned function releases it. */
  subscribe(): () => void;
}

export interface DashboardDeps {
  get(path: string): Promise<unknown>;
  now(): number;
  poller: PollerEnvironment;
  log: { debug(message: string): void; warn(message: string): void; error(message: string, error?: unknown): void };
}

const perRegion = <T>(value: () => T) => Object.fromEntries(INTL_REGIONS.map((r) => [r, value()])) as Record<IntlRegion, T>;

function messageOf(error: unknown): string | null {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return null;
}

export function createDashboardStore(deps: DashboardDeps) {
  let pricesInFlight: Promise<void> | null = null;
  let lastPriceWarning = -Infinity;
  let subscribers = 0;
  let everSubscribed = false;
  let stopTimers: Array<() => void> = [];

  return create<DashboardState>((set, get) => ({
    data: null,
    loading: false,
    error: null,
    lastUpdated: null,
    lastFullUpdated: null,
    intlStocks: perRegion(() => ({})),
    intlFetchedAt: perRegion(() => null),
    intlLoading: perRegion(() => false),

    async fetchDashboard() {
      if (get().loading) {
        deps.log.debug('full load skipped: one is running');
        return;
      }
      set({ loading: true, error: null });
      try {
        const body = await deps.get('/dashboard/market-overview');
        if (!isRecord(body)) throw new Error(FAILED_TO_LOAD);
        const now = deps.now();
        set({ data: body as MarketOverview, loading: false, lastUpdated: now, lastFullUpdated: now });
      } catch (error) {
        set({ loading: false, error: messageOf(error) ?? FAILED_TO_LOAD });
        deps.log.error('dashboard load failed', error);
      }
    },

    fetchPrices() {
      if (!get().data) return Promise.resolve();
      pricesInFlight ??= (async () => {
        try {
          const body = await deps.get('/dashboard/prices');
          if (!isRecord(body)) throw new Error('prices answer is not an object');
          const current = get().data;
          if (!current) return;
          const next: Record<string, unknown> = { ...current };
          for (const field of PRICE_FIELDS) if (field in body) next[field] = body[field];
          if (isRecord(body.globalIndices)) next.globalIndices = body.globalIndices;
          set({ data: next as MarketOverview, lastUpdated: deps.now() });
        } catch {
          if (deps.now() - lastPriceWarning >= PRICE_WARNING_EVERY_MS) {
            lastPriceWarning = deps.now();
            deps.log.warn('prices refresh failed (will retry on next poll)');
          }
        } finally {
          pricesInFlight = null;
        }
      })();
      return pricesInFlight;
    },

    async fetchIntlStocks(region) {
      const state = get();
      const fetchedAt = state.intlFetchedAt[region];
      if (state.intlLoading[region]) return;
      if (fetchedAt !== null && deps.now() - fetchedAt < INTL_FRESH_MS) return;
      const symbols = INTL_STOCKS[region].map((s) => s.symbol);
      if (!symbols.length) {
        set({ intlStocks: { ...state.intlStocks, [region]: {} }, intlFetchedAt: { ...state.intlFetchedAt, [region]: deps.now() } });
        return;
      }
      set({ intlLoading: { ...state.intlLoading, [region]: true } });
      try {
        const body = await deps.get(withQuery('/stocks/snapshots/alpaca', { symbols: symbols.join(',') }));
        const map = isRecord(body) && isRecord(body.snapshots) ? body.snapshots : body;
        const snapshots: Record<string, Snapshot> = {};
        if (isRecord(map)) for (const [symbol, snap] of Object.entries(map)) if (isRecord(snap)) snapshots[symbol] = snap as Snapshot;
        const after = get();
        set({
          intlStocks: { ...after.intlStocks, [region]: snapshots },
          intlFetchedAt: { ...after.intlFetchedAt, [region]: deps.now() },
          intlLoading: { ...after.intlLoading, [region]: false },
        });
      } catch (error) {
        deps.log.warn(`intl snapshots failed region=${region} ${messageOf(error) ?? ''}`.trim());
        set({ intlLoading: { ...get().intlLoading, [region]: false } });
      }
    },

    subscribe() {
      subscribers += 1;
      if (subscribers === 1) {
        if (!everSubscribed) {
          everSubscribed = true;
          void get().fetchDashboard();
        }
        stopTimers = [
          startPoller(CADENCES.dashboardPrices, () => void get().fetchPrices(), deps.poller),
          startPoller(CADENCES.dashboardOverview, () => void get().fetchDashboard(), deps.poller),
        ];
      }
      let released = false;
      return () => {
        if (released) return;
        released = true;
        subscribers -= 1;
        if (subscribers === 0) {
          stopTimers.forEach((stop) => stop());
          stopTimers = [];
        }
      };
    },
  }));
}
