// The portfolio store: the default portfolio with its valued holdings, the performance series, the
// risk analytics and the transactions of expanded holdings. Nothing is kept on the device.
//
// The 30-second refresh and the user's edits overlap. Each load takes a ticket, and an answer is
// applied only while its ticket is still the newest of its kind: a refresh that left before an edit
// cannot put the old holdings back, and a 1M answer arriving after the switch to 1Y is dropped.
import { createStore } from 'zustand/vanilla';
import { isApiError } from '../../core';
import { nextSort, type SortColumn, type SortDirection } from '../model/holdingsTable';
import { parsePerformance, parsePortfolio, parseRisk, parseTransactions, type Performance, type Portfolio, type RiskMetrics, type Transaction } from '../model/types';
import type { HoldingChanges, NewHolding, NewTransaction, PortfolioApi, Timeframe } from './portfolioApi';

export const REFRESH_MS = 30_000;
export const RISK_DAYS = 90;
export const BENCHMARK = 'SPY';

export interface PortfolioState {
  portfolioId: string | null;
  portfolio: Portfolio | null;
  performance: Performance | null;
  riskMetrics: RiskMetrics | null;
  riskLoading: boolean;
  riskError: string | null;
  performanceLoading: boolean;
  performanceError: string | null;
  transactions: Record<string, Transaction[]>;
  loading: boolean;
  error: string | null;
  errorStatus: number | null;
  timeframe: Timeframe;
  sortColumn: SortColumn;
  sortDirection: SortDirection;
  expandedHoldingId: string | null;
  addModalOpen: boolean;
  editModalHoldingId: string | null;
  /** Time of the last successful portfolio load, in milliseconds. */
  lastRefresh: number | null;

  loadPortfolio(): Promise<void>;
  loadPerformance(timeframe?: Timeframe): Promise<void>;
  loadRiskMetrics(days?: number): Promise<void>;
  loadTransactions(holdingId: string): Promise<void>;
  addHolding(data: NewHolding): Promise<string | null>;
  updateHolding(holdingId: string, data: HoldingChanges): Promise<void>;
  removeHolding(holdingId: string): Promise<void>;
  addTransaction(holdingId: string, data: NewTransaction): Promise<void>;
  setTimeframe(timeframe: Timeframe): void;
  setSortColumn(column: SortColumn): void;
  toggleHoldingExpanded(holdingId: string): void;
  setAddModalOpen(open: boolean): void;
  setEditModalHoldingId(holdingId: string | null): void;
  refresh(): Promise<void>;
  /** Forgets everything: the next user starts from nothing. */
  reset(): void;
}

export interface PortfolioStoreDeps {
  api: PortfolioApi;
  now?: () => number;
}

const messageOf = (error: unknown, fallback: string): string => (error instanceof Error && error.message ? error.message : fallback);
const statusOf = (error: unknown): number | null => (isApiError(error) ? error.status : null);

const INITIAL = {
  portfolioId: null,
  portfolio: null,
  performance: null,
  riskMetrics: null,
  riskLoading: false,
  riskError: null,
  performanceLoading: false,
  performanceError: null,
  transactions: {},
  loading: false,
  error: null,
  errorStatus: null,
  timeframe: '1M' as Timeframe,
  sortColumn: 'marketValue' as SortColumn,
  sortDirection: 'desc' as SortDirection,
  expandedHoldingId: null,
  addModalOpen: false,
  editModalHoldingId: null,
  lastRefresh: null,
} satisfies Partial<PortfolioState>;

export function createPortfolioStore({ api, now = Date.now }: PortfolioStoreDeps) {
  // Newest ticket per kind of load; a reset moves them all on, so nothing in flight lands afterwards.
  const tickets = { portfolio: 0, performance: 0, risk: 0, transactions: new Map<string, number>() };
  const take = (kind: 'portfolio' | 'performance' | 'risk') => ++tickets[kind];
  let session = 0;

  return createStore<PortfolioState>()((set, get) => {
    /** Reads the portfolio by id; applied only when no newer load or edit began meanwhile. */
    const readPortfolio = async (id: string) => {
      const ticket = take('portfolio');
      const portfolio = parsePortfolio(await api.portfolio(id));
      if (ticket !== tickets.portfolio) return false;
      if (portfolio) set({ portfolio, lastRefresh: now() });
      return true;
    };

    return {
      ...INITIAL,

      async loadPortfolio() {
        const ticket = take('portfolio');
        const mine = session;
        set({ loading: true, error: null, errorStatus: null });
        try {
          const found = parsePortfolio(await api.defaultPortfolio());
          if (!found) throw new Error('Failed to load portfolio');
          const portfolio = parsePortfolio(await api.portfolio(found.id));
          if (!portfolio) throw new Error('Failed to load portfolio');
          if (mine !== session) return;
          // A newer load or an edit began meanwhile: the id is still right, the holdings may not be.
          set(ticket === tickets.portfolio ? { portfolioId: portfolio.id, portfolio, lastRefresh: now(), loading: false } : { portfolioId: portfolio.id, loading: false });
        } catch (error) {
          if (mine !== session) return;
          set({ loading: false, error: messageOf(error, 'Failed to load portfolio'), errorStatus: statusOf(error) });
        }
      },

      async loadPerformance(timeframe) {
        const id = get().portfolioId;
        if (!id) return;
        const frame = timeframe ?? get().timeframe;
        const ticket = take('performance');
        set({ timeframe: frame, performanceLoading: true, performanceError: null });
        try {
          const performance = parsePerformance(await api.performance(id, frame));
          if (ticket !== tickets.performance) return;
          set({ performance, performanceLoading: false });
        } catch (error) {
          if (ticket !== tickets.performance) return;
          set({ performanceLoading: false, performanceError: messageOf(error, 'Failed to load') });
        }
      },

      async loadRiskMetrics(days = RISK_DAYS) {
        const id = get().portfolioId;
        if (!id) return;
        const ticket = take('risk');
        set({ riskLoading: true, riskError: null });
        try {
          const riskMetrics = parseRisk(await api.risk(id, days, BENCHMARK));
          if (ticket !== tickets.risk) return;
          set({ riskMetrics, riskLoading: false });
        } catch (error) {
          if (ticket !== tickets.risk) return;
          set({ riskLoading: false, riskError: messageOf(error, 'Failed to load') });
        }
      },

      async loadTransactions(holdingId) {
        const id = get().portfolioId;
        if (!id) return;
        const ticket = (tickets.transactions.get(holdingId) ?? 0) + 1;
        tickets.transactions.set(holdingId, ticket);
        try {
          const list = parseTransactions(await api.transactions(id, holdingId));
          if (tickets.transactions.get(holdingId) !== ticket) return;
          set({ transactions: { ...get().transactions, [holdingId]: list } });
        } catch {
          // The expanded row keeps its spinner or its earlier list; the next expansion asks again.
        }
      },

      async addHolding(data) {
        const id = get().portfolioId;
        if (!id) throw new Error('Failed to add holding');
        take('portfolio');
        const created = (await api.addHolding(id, data)) as { id?: unknown } | null;
        await get().refresh();
        const hid = created?.id;
        return typeof hid === 'string' || typeof hid === 'number' ? String(hid) : null;
      },

      async updateHolding(holdingId, data) {
        const id = get().portfolioId;
        if (!id) throw new Error('Failed to update');
        take('portfolio');
        await api.updateHolding(id, holdingId, data);
        await get().refresh();
      },

      async removeHolding(holdingId) {
        const id = get().portfolioId;
        const portfolio = get().portfolio;
        if (!id || !portfolio) return;
        take('portfolio');
        set({
          portfolio: { ...portfolio, holdings: portfolio.holdings.filter((h) => h.id !== holdingId) },
          expandedHoldingId: get().expandedHoldingId === holdingId ? null : get().expandedHoldingId,
        });
        try {
          await api.removeHolding(id, holdingId);
        } catch {
          await get().loadPortfolio();
          return;
        }
        await get().loadPerformance();
      },

      async addTransaction(holdingId, data) {
        const id = get().portfolioId;
        if (!id) throw new Error('Failed to add transaction');
        take('portfolio');
        await api.addTransaction(id, holdingId, data);
        await get().loadTransactions(holdingId);
        await get().refresh();
      },

      setTimeframe(timeframe) {
        set({ timeframe });
        void get().loadPerformance(timeframe);
      },

      setSortColumn(column) {
        const next = nextSort({ column: get().sortColumn, direction: get().sortDirection }, column);
        set({ sortColumn: next.column, sortDirection: next.direction });
      },

      toggleHoldingExpanded(holdingId) {
        if (get().expandedHoldingId === holdingId) {
          set({ expandedHoldingId: null });
          return;
        }
        set({ expandedHoldingId: holdingId });
        if (!get().transactions[holdingId]) void get().loadTransactions(holdingId);
      },

      setAddModalOpen: (open) => set({ addModalOpen: open }),
      setEditModalHoldingId: (holdingId) => set({ editModalHoldingId: holdingId }),

      async refresh() {
        const id = get().portfolioId;
        if (!id) return;
        try {
          await readPortfolio(id);
        } catch {
          return;
        }
        await get().loadPerformance();
        if (!get().riskMetrics && !get().riskLoading) await get().loadRiskMetrics();
      },

      reset() {
        session += 1;
        take('portfolio');
        take('performance');
        take('risk');
        tickets.transactions.clear();
        set({ ...INITIAL, transactions: {} });
      },
    };
  });
}

export type PortfolioStore = ReturnType<typeof createPortfolioStore>;
