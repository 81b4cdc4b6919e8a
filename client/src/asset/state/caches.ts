// The asset data cache shared by every asset panel, and the options bundle cache with its shared
// requests. Both live in memory only and are emptied at sign-out.
import { apiClient } from '../../core';
import { bundlePath, readBundle, type OptionsBundle } from '../model/bundle';
import type { AssetEntry } from '../model/entry';
import { BoundedCache } from './boundedCache';

export const DATA_FRESH_MS = 60_000;
export const CACHE_LIMIT = 50;
export const PANEL_RANGE = '3M';

export const assetCache = new BoundedCache<AssetEntry>(CACHE_LIMIT, DATA_FRESH_MS);

export const dataKey = (symbol: string, range: string = PANEL_RANGE) => `${symbol}:${range}`;

/** The newest entry of a symbol in any range, for the on-screen block. */
export function newestEntry(symbol: string): AssetEntry | null {
  let best: AssetEntry | null = null;
  for (const key of assetCache.keys()) {
    if (!key.startsWith(`${symbol}:`)) continue;
    const entry = assetCache.peek(key);
    if (entry?.quote && (!best || entry.fetchedAt > best.fetchedAt)) best = entry;
  }
  return best;
}

const bundleCache = new BoundedCache<OptionsBundle>(CACHE_LIMIT, DATA_FRESH_MS);
const bundlesInFlight = new Map<string, Promise<OptionsBundle>>();

/** The options bundle of a symbol: cached for a minute, and one request for concurrent callers. */
export function loadBundle(symbol: string, limit = 25, force = false): Promise<OptionsBundle> {
  const key = `${symbol.trim().toUpperCase()}:${limit}`;
  const cached = force ? undefined : bundleCache.fresh(key);
  if (cached) return Promise.resolve(cached);
  const running = bundlesInFlight.get(key);
  if (running) return running;
  const request = apiClient
    .get(bundlePath(symbol, limit))
    .then((body) => {
      const bundle = readBundle(symbol, body);
      bundleCache.set(key, bundle);
      return bundle;
    })
    .finally(() => bundlesInFlight.delete(key));
  bundlesInFlight.set(key, request);
  return request;
}

export function clearAssetCaches(): void {
  assetCache.clear();
  bundleCache.clear();
  bundlesInFlight.clear();
}
