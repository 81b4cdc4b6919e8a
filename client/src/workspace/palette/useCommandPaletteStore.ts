import { create } from 'zustand';
import { readRecents, withRecent, writeRecents, type RecentCommand } from './recents';

export interface CommandPaletteState {
  open: boolean;
  query: string;
  selectedIndex: number;
  recents: RecentCommand[];
  openPalette(initialQuery?: string): void;
  closePalette(): void;
  toggle(): void;
  setQuery(query: string): void;
  setSelectedIndex(index: number): void;
  pushRecent(entry: RecentCommand): void;
  clearRecents(): void;
}

export const useCommandPaletteStore = create<CommandPaletteState>((set, get) => ({
  open: false,
  query: '',
  selectedIndex: 0,
  recents: readRecents(),
  openPalette: (initialQuery = '') => set({ open: true, query: initialQuery, selectedIndex: 0 }),
  closePalette: () => set({ open: false, query: '', selectedIndex: 0 }),
  toggle: () => (get().open ? get().closePalette() : get().openPalette()),
  setQuery: (query) => set({ query, selectedIndex: 0 }),
  setSelectedIndex: (selectedIndex) => set({ selectedIndex }),
  pushRecent: (entry) => {
    const recents = withRecent(get().recents, entry);
    writeRecents(recents);
    set({ recents });
  },
  clearRecents: () => {
    writeRecents([]);
    set({ recents: [] });
  },
}));
