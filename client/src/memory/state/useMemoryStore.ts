// The Memory view's facts and filters. Nothing is kept on this computer: the list is read when the
// view mounts and after each bulk deletion, and sign-out empties it.
import { create } from 'zustand';
import { memoryApi } from '../api';
import { bulkRequests, readFacts, sumOutcomes, type BulkOutcome, type CategoryId, type MemoryFact } from '../model/facts';

interface MemoryState {
  facts: MemoryFact[];
  loaded: boolean;
  loading: boolean;
  /** The last load's failure; the previous list stays shown. */
  loadError: unknown;
  category: CategoryId;
  symbol: string;
  setCategory(category: CategoryId): void;
  setSymbol(symbol: string): void;
  load(): Promise<void>;
  /** Deletes one fact on the backend, then drops it here; a failure is thrown to the view. */
  remove(id: string): Promise<void>;
  /** Deletes what the active filters show, then reloads; the summed counts tell about partial failures. */
  removeMatching(): Promise<BulkOutcome>;
  forgetAll(): Promise<void>;
  reset(): void;
}

const INITIAL = { facts: [], loaded: false, loading: false, loadError: null, category: 'all' as CategoryId, symbol: '' };

export const useMemoryStore = create<MemoryState>((set, get) => ({
  ...INITIAL,
  setCategory: (category) => set({ category }),
  setSymbol: (symbol) => set({ symbol }),
  load: async () => {
    set({ loading: true });
    try {
      const facts = readFacts(await memoryApi.list());
      set({ facts, loaded: true, loading: false, loadError: null });
    } catch (error) {
      set({ loading: false, loadError: error });
    }
  },
  remove: async (id) => {
    await memoryApi.remove(id);
    set((s) => ({ facts: s.facts.filter((f) => f.id !== id) }));
  },
  removeMatching: async () => {
    const { category, symbol } = get();
    const answers = [];
    for (const request of bulkRequests(category, symbol)) answers.push(await memoryApi.removeMatching(request));
    const outcome = sumOutcomes(answers);
    await get().load();
    return outcome;
  },
  forgetAll: async () => {
    await memoryApi.removeAll();
    set({ facts: [] });
  },
  reset: () => set({ ...INITIAL }),
}));
