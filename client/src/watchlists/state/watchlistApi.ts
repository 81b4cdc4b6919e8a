// The watchlist endpoints. The two list reads are shared (a request in flight is joined, an answer
// younger than two seconds is reused); every change clears both, so the next read is fresh. Two
// deletes of the same item while one is in flight are one request.
import { createSingleFlight } from '../../market';
import { apiPath } from '../../ui';
import type { AssetClass } from '../../market';
import type { FolderWire } from '../model/types';

export interface HttpLike {
  get<T = unknown>(path: string): Promise<T>;
  post<T = unknown>(path: string, body?: unknown): Promise<T>;
  put<T = unknown>(path: string, body?: unknown): Promise<T>;
  patch<T = unknown>(path: string, body?: unknown): Promise<T>;
  delete<T = unknown>(path: string): Promise<T | undefined>;
}

export interface WatchlistApi {
  all(force?: boolean): Promise<unknown>;
  defaultList(force?: boolean): Promise<unknown>;
  create(name: string): Promise<unknown>;
  rename(id: string, name: string): Promise<unknown>;
  remove(id: string): Promise<void>;
  addItem(id: string, symbol: string, type: AssetClass): Promise<unknown>;
  removeItem(id: string, itemId: string): Promise<void>;
  folders(): Promise<unknown>;
  saveFolders(folders: FolderWire[]): Promise<unknown>;
  /** Any GET path, for the batched price reads. */
  get(path: string): Promise<unknown>;
  clearCaches(): void;
}

export function createWatchlistApi(http: HttpLike, now: () => number = Date.now): WatchlistApi {
  const all = createSingleFlight(() => http.get('/watchlists/all'), now);
  const byDefault = createSingleFlight(() => http.get('/watchlists/default'), now);
  const deletes = new Map<string, Promise<void>>();
  const clearCaches = () => {
    all.reset();
    byDefault.reset();
  };
  /** A change clears the caches once it has an answer, whatever the answer. */
  const mutation = async <T>(run: () => Promise<T>): Promise<T> => {
    try {
      return await run();
    } finally {
      clearCaches();
    }
  };

  return {
    all: (force) => all.fetch(force),
    defaultList: (force) => byDefault.fetch(force),
    create: (name) => mutation(() => http.post('/watchlists', { name })),
    rename: (id, name) => mutation(() => http.patch(apiPath('watchlists', id), { name })),
    remove: (id) => mutation(async () => void (await http.delete(apiPath('watchlists', id)))),
    addItem: (id, symbol, type) => mutation(() => http.post(apiPath('watchlists', id, 'items'), { symbol, type })),
    removeItem: (id, itemId) => {
      const key = JSON.stringify([id, itemId]);
      const running = deletes.get(key);
      if (running) return running;
      const request = mutation(async () => void (await http.delete(apiPath('watchlists', id, 'items', itemId))));
      const settled = request.finally(() => deletes.delete(key));
      deletes.set(key, settled);
      return settled;
    },
    folders: () => http.get('/watchlists/folders'),
    saveFolders: (folders) => http.put('/watchlists/folders', { folders }),
    get: (path) => http.get(path),
    clearCaches,
  };
}
