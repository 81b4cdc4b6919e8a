// Quick Compare's pins, mode and window; every change stores the whole state.
import { create } from 'zustand';
import { KEYS, readJson, writeJson } from '../../core';
import type { AssetClass } from '../data/types';
import { cleanPins, DEFAULT_COMPARE, readCompareState, type CompareMode, type CompareState, type CompareWindow } from './compareState';

interface QuickCompareStore extends CompareState {
  pin(symbol: string, assetClass?: AssetClass): void;
  unpin(symbol: string): void;
  pinMany(list: Array<{ symbol: string; assetType: AssetClass }>): void;
  setMode(mode: CompareMode): void;
  setWindow(window: CompareWindow): void;
  reset(): void;
}

const save = (state: CompareState) => writeJson(KEYS.quickCompare, { pinnedSymbols: state.pinnedSymbols, mode: state.mode, window: state.window });

export const useQuickCompareStore = create<QuickCompareStore>((set, get) => {
  const update = (patch: Partial<CompareState>) => {
    set(patch);
    save(get());
  };
  return {
    ...readCompareState(readJson<unknown>(KEYS.quickCompare, null)),
    pin: (symbol, assetClass = 'STOCK') => update({ pinnedSymbols: cleanPins([...get().pinnedSymbols, { symbol, assetType: assetClass }]) }),
    unpin: (symbol) => update({ pinnedSymbols: get().pinnedSymbols.filter((p) => p.symbol !== symbol.trim().toUpperCase()) }),
    pinMany: (list) => update({ pinnedSymbols: cleanPins([...get().pinnedSymbols, ...list]) }),
    setMode: (mode) => update({ mode }),
    setWindow: (window) => update({ window }),
    reset: () => update({ ...DEFAULT_COMPARE }),
  };
});
