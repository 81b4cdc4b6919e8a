// The earnings panel's view state: kept in memory for the page's life, so closing and reopening
// the panel keeps the view, period, sort, filters and selection, while a reload starts afresh.
import { create } from 'zustand';
import { firstDirection, type EarningsFilters, type EarningsPeriod, type SortColumn, type SortDirection } from './earningsLogic';

export const DEFAULT_FILTERS: EarningsFilters = { time: 'all', hasEstimates: false, search: '' };

export interface EarningsCalendarState {
  view: 'week' | 'table';
  period: EarningsPeriod;
  sortCol: SortColumn;
  sortDir: SortDirection;
  filters: EarningsFilters;
  selectedDay: number | null;
  selectedSymbols: string[];
  /** Whether the filter bar shows. */
  filtersOpen: boolean;
  setView(view: 'week' | 'table'): void;
  setPeriod(period: EarningsPeriod): void;
  setSort(column: SortColumn): void;
  setFilter<K extends keyof EarningsFilters>(key: K, value: EarningsFilters[K]): void;
  clearFilters(): void;
  selectDay(index: number | null): void;
  toggleSymbol(symbol: string): void;
  clearSelection(): void;
}

export const useEarningsCalendarStore = create<EarningsCalendarState>((set) => ({
  view: 'week',
  period: 'this-week',
  sortCol: 'epsEstimate',
  sortDir: 'desc',
  filters: DEFAULT_FILTERS,
  selectedDay: null,
  selectedSymbols: [],
  filtersOpen: false,
  setView: (view) => set({ view }),
  setPeriod: (period) => set({ period, selectedDay: null }),
  setSort: (column) =>
    set((s) => (s.sortCol === column ? { sortDir: s.sortDir === 'asc' ? 'desc' : 'asc' } : { sortCol: column, sortDir: firstDirection(column) })),
  setFilter: (key, value) => set((s) => ({ filters: { ...s.filters, [key]: value } })),
  clearFilters: () => set({ filters: DEFAULT_FILTERS }),
  selectDay: (index) => set({ selectedDay: index }),
  toggleSymbol: (symbol) =>
    set((s) => ({ selectedSymbols: s.selectedSymbols.includes(symbol) ? s.selectedSymbols.filter((x) => x !== symbol) : [...s.selectedSymbols, symbol] })),
  clearSelection: () => set({ selectedSymbols: [] }),
}));
