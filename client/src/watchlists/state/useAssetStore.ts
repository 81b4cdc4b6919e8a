// The page's one asset store, over the shared API client and local storage.
import { useStore } from 'zustand';
import { apiClient, say, track, type TextPair } from '../../core';
import { showToast } from '../../workspace';
import { WL_TEXT } from '../texts';
import { createAssetStore, type AssetState } from './createAssetStore';
import { createWatchlistApi } from './watchlistApi';

export const watchlistApi = createWatchlistApi(apiClient);

export const assetStore = createAssetStore({
  api: watchlistApi,
  errorText: (key, values) => say(WL_TEXT.errors[key] as TextPair, values),
  toast: (kind, message) => showToast(kind, message),
  track: (event, params) => track(event, params),
  warn: (...args) => console.warn(...args),
});

function useAssetState<T>(selector: (state: AssetState) => T): T {
  return useStore(assetStore, selector);
}

/** The hook for views, with the store's own getState and subscribe for code outside them. */
export const useAssetStore = Object.assign(useAssetState, {
  getState: assetStore.getState,
  subscribe: assetStore.subscribe,
});
