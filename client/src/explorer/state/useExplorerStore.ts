// The page's one Explorer store, over the shared market data client.
import { useStore } from 'zustand';
import { marketData } from '../../market';
import { createExplorerStore, type ExplorerState } from './createExplorerStore';

export const explorerStore = createExplorerStore({
  search: (query, type, limit) => marketData.searchAssets(query, type, limit),
  movers: (kind, top) => marketData.fetchMovers(kind, top),
});

export function useExplorerStore<T>(selector: (state: ExplorerState) => T): T {
  return useStore(explorerStore, selector);
}
