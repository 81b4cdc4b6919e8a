// The Explorer's search and top-movers state. Every load carries a ticket; an answer whose ticket
// is no longer the newest for its search or category is dropped, so a slow answer never replaces
// a newer one.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { AssetClass, AssetDescriptor, MoverRow, MoversKind } from '../../market';

export const SEARCH_LIMIT = 20;
export const MIN_QUERY = 2;
export const MOVERS_TOP = 10;
export const MOVER_CLASSES = ['STOCK', 'CRYPTO', 'FOREX'] as const;

export interface MoverAsset extends AssetDescriptor {
  price: number;
  change: number;
  changePercent: number;
}

export interface Category {
  items: MoverAsset[];
  loading: boolean;
  expanded: boolean;
}

export interface ExplorerDeps {
  search(query: string, type: AssetClass | undefined, limit: number): Promise<AssetDescriptor[]>;
  movers(kind: MoversKind, top: number): Promise<MoverRow[]>;
}

export interface ExplorerState {
  searchQuery: string;
  searchResults: AssetDescriptor[];
  searchLoading: boolean;
  activeFilter: AssetClass | null;
  categories: Record<AssetClass, Category>;
  setSearchQuery(query: string): void;
  setActiveFilter(filter: AssetClass | null): void;
  runSearch(): Promise<void>;
  clearSearch(): void;
  toggleCategory(type: AssetClass): void;
  loadCategory(type: AssetClass): Promise<void>;
  /** Reloads every open category that has items (the 30-second refresh). */
  refreshCategories(): Promise<void>;
}

const KIND: Partial<Record<AssetClass, MoversKind>> = { STOCK: 'stocks', CRYPTO: 'crypto', FOREX: 'forex' };

const emptyCategory = (): Category => ({ items: [], loading: false, expanded: false });

export function createExplorerStore(deps: ExplorerDeps): StoreApi<ExplorerState> {
  let searchTicket = 0;
  const categoryTickets: Partial<Record<AssetClass, number>> = {};

  return createStore<ExplorerState>()((set, get) => {
    const patchCategory = (type: AssetClass, change: Partial<Category>) =>
      set({ categories: { ...get().categories, [type]: { ...get().categories[type], ...change } } });

    return {
      searchQuery: '',
      searchResults: [],
      searchLoading: false,
      activeFilter: null,
      categories: { STOCK: emptyCategory(), CRYPTO: emptyCategory(), FOREX: emptyCategory(), COMMODITY: emptyCategory() },

      setSearchQuery: (searchQuery) => set({ searchQuery }),

      setActiveFilter(activeFilter) {
        set({ activeFilter });
        if (get().searchQuery.trim().length >= MIN_QUERY) void get().runSearch();
      },

      async runSearch() {
        const ticket = ++searchTicket;
        const query = get().searchQuery.trim();
        const filter = get().activeFilter;
        if (query.length < MIN_QUERY) {
          set({ searchResults: [], searchLoading: false });
          return;
        }
        set({ searchLoading: true });
        let results: AssetDescriptor[];
        try {
          results = await deps.search(query, filter ?? undefined, SEARCH_LIMIT);
        } catch {
          results = [];
        }
        // Only the newest search may answer, and only while its text and filter still stand.
        if (ticket !== searchTicket || get().searchQuery.trim() !== query || get().activeFilter !== filter) return;
        set({ searchResults: results, searchLoading: false });
      },

      clearSearch() {
        searchTicket += 1;
        set({ searchQuery: '', searchResults: [], searchLoading: false, activeFilter: null });
      },

      toggleCategory(type) {
        const category = get().categories[type];
        patchCategory(type, { expanded: !category.expanded });
        if (!category.expanded && category.items.length === 0) void get().loadCategory(type);
      },

      async loadCategory(type) {
        const kind = KIND[type];
        if (!kind) return;
        const ticket = (categoryTickets[type] ?? 0) + 1;
        categoryTickets[type] = ticket;
        patchCategory(type, { loading: true });
        let rows: MoverRow[] | null = null;
        try {
          rows = await deps.movers(kind, MOVERS_TOP);
        } catch {
          rows = null;
        }
        if (categoryTickets[type] !== ticket) return;
        if (rows === null) {
          patchCategory(type, { loading: false });
          return;
        }
        const items = rows
          .filter((r) => r.symbol)
          .map((r): MoverAsset => {
            const item: MoverAsset = { symbol: r.symbol, name: r.name || r.symbol, type, price: r.price, change: r.change, changePercent: r.changePercent };
            if (r.currency) item.currency = r.currency;
            if (r.exchange) item.exchange = r.exchange;
            return item;
          });
        patchCategory(type, { items, loading: false });
      },

      async refreshCategories() {
        const open = MOVER_CLASSES.filter((type) => get().categories[type].expanded && get().categories[type].items.length > 0);
        await Promise.all(open.map((type) => get().loadCategory(type)));
      },
    };
  });
}
