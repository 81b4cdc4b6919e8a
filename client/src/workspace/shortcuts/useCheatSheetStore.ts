import { create } from 'zustand';

export interface CheatSheetState {
  open: boolean;
  openSheet(): void;
  close(): void;
  toggle(): void;
}

export const useCheatSheetStore = create<CheatSheetState>((set) => ({
  open: false,
  openSheet: () => set({ open: true }),
  close: () => set({ open: false }),
  toggle: () => set((s) => ({ open: !s.open })),
}));
