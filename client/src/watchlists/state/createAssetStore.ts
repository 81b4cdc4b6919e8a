// The asset store: the user's watchlist groups, folders and recently viewed assets. It is local
// first: every change shows at once and is kept on the device, then goes to the backend; a
// refusal puts the previous state back and says so. A reload from the backend keeps what exists
// only here and re-applies edits still in flight. The stored copy names its owner, so another
// user signing in on this device starts from an empty list instead of the previous user's.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { isApiError, KEYS, readJson, readText, removeKey, writeJson, writeText } from '../../core';
import type { KeyValueArea } from '../../core/persistence/storage';
import {
  activeAfterDelete,
  activeGroupOf,
  assetFromItem,
  assetFromStored,
  chooseActive,
  checkedSymbol,
  groupFromBackend,
  groupsFromBackend,
  groupsFromStored,
  mergeReload,
  nameProblem,
  withSymbols,
  type InFlightEdits,
} from '../model/groups';
import * as F from '../model/folders';
import { batchRequests, readBatch, withLivePrices, type LivePrice } from '../model/quoteBatch';
import { DEFAULT_GROUP_NAME, isLocalId, LOCAL_PREFIX, PLACEHOLDER_ID, type Folder, type WatchAsset, type WatchlistGroup } from '../model/types';
import type { WatchlistApi } from './watchlistApi';

export const FOLDER_SAVE_DELAY_MS = 800;
export const RECENT_LIMIT = 10;

export type WatchlistErrorKey = 'required' | 'notFound' | 'lastList' | 'duplicate';

/** A refusal of a group operation; the message is the text the views show as it stands. */
export class WatchlistError extends Error {
  constructor(
    readonly key: WatchlistErrorKey,
    message: string,
  ) {
    super(message);
    this.name = 'WatchlistError';
  }
}

export interface AssetStoreDeps {
  api: WatchlistApi;
  area?: () => KeyValueArea | null;
  now?: () => number;
  /** The error texts in the interface language. */
  errorText(key: WatchlistErrorKey | 'couldNotSave' | 'couldNotRemove', values?: Record<string, string>): string;
  toast(kind: 'error', message: string): void;
  track(event: string, params: Record<string, unknown>): void;
  warn(...args: unknown[]): void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export interface ImportedGroup {
  id: string;
  name: string;
  symbols: string[];
}

export interface AssetState {
  watchlists: WatchlistGroup[];
  activeWatchlistId: string | null;
  /** The active group's symbols, id and item map (the first group when none is marked active). */
  watchlist: WatchAsset[];
  watchlistId: string | null;
  itemIdMap: Record<string, string>;
  watchlistLoading: boolean;
  folders: Folder[];
  recentlyViewed: WatchAsset[];
  /** The signed-in user these lists belong to. */
  ownerId: string | null;

  loadWatchlist(): Promise<void>;
  setActiveWatchlist(id: string): void;
  createWatchlistGroup(name: string): Promise<string>;
  renameWatchlistGroup(id: string, name: string): Promise<void>;
  deleteWatchlistGroup(id: string): Promise<void>;
  replaceWatchlists(groups: ImportedGroup[], activeId: string | null): Promise<void>;
  addToWatchlist(asset: WatchAsset): Promise<void>;
  removeFromWatchlist(symbol: string): Promise<void>;
  /** Replaces the active group's symbols; with `sync` the additions and removals also go to the backend. */
  setSymbols(symbols: string[], options?: { sync?: boolean }): Promise<void>;
  refreshPrices(): Promise<void>;
  addToRecentlyViewed(asset: WatchAsset): void;

  loadFolders(): Promise<void>;
  createFolder(name: string, parentId?: string | null): string;
  renameFolder(id: string, name: string): void;
  toggleFolder(id: string): void;
  deleteFolder(id: string): void;
  moveFolder(id: string, parentId: string | null): void;
  addToFolder(id: string, symbol: string): void;
  removeFromFolder(id: string, symbol: string): void;
  /** Takes a symbol out of one folder (or none) and puts it into another (or none). */
  moveSymbolToFolder(symbol: string, from: string | null, to: string | null): void;
  /** Sends a folder change still waiting for its delay now (before sign-out or a restart). */
  flushFolders(): Promise<void>;

  setOwner(userId: string | null): void;
  reset(): void;
}

export type AssetStore = StoreApi<AssetState>;

const placeholder = (): WatchlistGroup => ({ id: PLACEHOLDER_ID, name: DEFAULT_GROUP_NAME, symbols: [], itemIdMap: {} });

interface Stored {
  watchlists: WatchlistGroup[];
  activeWatchlistId: string | null;
  folders: Folder[];
  recentlyViewed: WatchAsset[];
}

function readStored(area: KeyValueArea | null): Stored {
  let watchlists = groupsFromStored(readJson(KEYS.watchlistGroups, [], area));
  let activeWatchlistId = readText(KEYS.activeWatchlistId, area);
  if (watchlists.length === 0) {
    // An older single list folds into one group; with nothing stored at all this is the empty "Main".
    const legacy = readJson<unknown>(KEYS.watchlist, [], area);
    const legacyId = readText(KEYS.watchlistId, area) || PLACEHOLDER_ID;
    const [group] = groupsFromStored([
      { id: legacyId, name: DEFAULT_GROUP_NAME, symbols: Array.isArray(legacy) ? legacy : [], itemIdMap: readJson(KEYS.itemIdMap, {}, area) },
    ]);
    watchlists = [group ?? placeholder()];
    activeWatchlistId = watchlists[0].id;
  }
  const recent = readJson<unknown>(KEYS.recentlyViewed, [], area);
  return {
    watchlists,
    activeWatchlistId: chooseActive(watchlists, activeWatchlistId),
    folders: F.foldersFromAny(readJson(KEYS.folders, [], area)),
    recentlyViewed: (Array.isArray(recent) ? recent : [])
      .map(assetFromStored)
      .filter((a): a is WatchAsset => a !== null)
      .slice(0, RECENT_LIMIT),
  };
}

const emptyStored = (): Stored => ({ watchlists: [placeholder()], activeWatchlistId: PLACEHOLDER_ID, folders: [], recentlyViewed: [] });

function derived(watchlists: WatchlistGroup[], activeId: string | null) {
  const active = activeGroupOf(watchlists, activeId);
  return {
    watchlists,
    activeWatchlistId: chooseActive(watchlists, activeId),
    watchlist: active?.symbols ?? [],
    watchlistId: active?.id ?? null,
    itemIdMap: active?.itemIdMap ?? {},
  };
}

export function createAssetStore(deps: AssetStoreDeps): AssetStore {
  const area = deps.area ?? (() => (typeof localStorage === 'undefined' ? null : localStorage));
  const now = deps.now ?? Date.now;
  const setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
  const clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));

  // Work that belongs to one signed-in session; an answer arriving after a sign-out is dropped.
  let epoch = 0;
  let folderCounter = now();
  let folderTimer: unknown = null;
  let folderSaving = false;
  const promotions = new Map<string, Promise<string>>();
  const posts = new Map<string, Promise<boolean>>();
  const syncs = new Map<string, Promise<boolean>>();
  const adds = new Map<string, Map<string, WatchAsset>>();
  const removes = new Map<string, Set<string>>();

  const inFlight = (): InFlightEdits => ({ adds, removes });
  const noteAdd = (groupId: string, asset: WatchAsset) => {
    const map = adds.get(groupId) ?? new Map();
    map.set(asset.symbol, asset);
    adds.set(groupId, map);
    return () => {
      map.delete(asset.symbol);
      if (map.size === 0 && adds.get(groupId) === map) adds.delete(groupId);
    };
  };
  const noteRemove = (groupId: string, symbol: string) => {
    const set = removes.get(groupId) ?? new Set();
    set.add(symbol);
    removes.set(groupId, set);
    return () => {
      set.delete(symbol);
      if (set.size === 0 && removes.get(groupId) === set) removes.delete(groupId);
    };
  };

  const initial = readStored(area());

  const store = createStore<AssetState>()((set, get) => {
    const persistGroups = () => {
      const { watchlists, activeWatchlistId, ownerId } = get();
      writeJson(KEYS.watchlistGroups, watchlists, area());
      if (activeWatchlistId) writeText(KEYS.activeWatchlistId, activeWatchlistId, area());
      else removeKey(KEYS.activeWatchlistId, area());
      if (ownerId) writeText(KEYS.watchlistsOwner, ownerId, area());
    };
    const persistFolders = () => {
      writeJson(KEYS.folders, get().folders, area());
      const { ownerId } = get();
      if (ownerId) writeText(KEYS.watchlistsOwner, ownerId, area());
    };
    const setGroups = (watchlists: WatchlistGroup[], activeId: string | null = get().activeWatchlistId) => {
      set(derived(watchlists, activeId));
      persistGroups();
    };
    const groupById = (id: string) => get().watchlists.find((g) => g.id === id);
    const updateGroup = (id: string, change: (group: WatchlistGroup) => WatchlistGroup) => {
      if (!groupById(id)) return;
      setGroups(get().watchlists.map((g) => (g.id === id ? change(g) : g)));
    };
    const current = (session: number) => session === epoch;

    /** Creates a local group on the backend once; later callers join the same creation. */
    const promote = (localId: string): Promise<string> => {
      const running = promotions.get(localId);
      if (running) return running;
      const session = epoch;
      const promotion = (async () => {
        const group = groupById(localId);
        if (!group) throw new Error('The list is gone');
        const name = group.name.trim() || DEFAULT_GROUP_NAME;
        let created: WatchlistGroup | null;
        try {
          created = groupFromBackend(await deps.api.create(name));
        } catch (error) {
          // The backend already has a list of that name (its own "Main", say): this group joins it.
          if (!isApiError(error) || error.status !== 409) throw error;
          const lists = groupsFromBackend(await deps.api.all(true));
          created = lists.find((l) => l.name.trim().toLowerCase() === name.toLowerCase()) ?? null;
        }
        if (!created) throw new Error('The backend gave no id for the new list');
        if (!current(session)) throw new Error('Signed out');
        const backendId = created.id;
        const latest = groupById(localId);
        if (!latest) return backendId;
        const existing = groupById(backendId);
        let groups: WatchlistGroup[];
        if (existing) {
          const present = new Set(existing.symbols.map((s) => s.symbol));
          const joined = { ...existing, symbols: [...existing.symbols, ...latest.symbols.filter((s) => !present.has(s.symbol))], pendingSync: true };
          groups = get().watchlists.filter((g) => g.id !== localId).map((g) => (g.id === backendId ? joined : g));
        } else {
          const promoted: WatchlistGroup = { ...latest, id: backendId, name: created.name, itemIdMap: {} };
          if (promoted.symbols.length > 0) promoted.pendingSync = true;
          else delete promoted.pendingSync;
          groups = get().watchlists.map((g) => (g.id === localId ? promoted : g));
        }
        const activeId = get().activeWatchlistId === localId ? backendId : get().activeWatchlistId;
        setGroups(groups, activeId);
        return backendId;
      })();
      promotions.set(localId, promotion);
      const forget = () => {
        if (promotions.get(localId) === promotion) promotions.delete(localId);
      };
      promotion.then(forget, forget);
      return promotion;
    };

    /**
     * POSTs one symbol of a backend group unless it already has an item id; true when the backend
     * has it. An answer for a symbol the user removed meanwhile deletes the new item again.
     */
    const postItem = (groupId: string, asset: WatchAsset): Promise<boolean> => {
      const key = JSON.stringify([groupId, asset.symbol]);
      const running = posts.get(key);
      if (running) return running;
      if (groupById(groupId)?.itemIdMap[asset.symbol]) return Promise.resolve(true);
      const session = epoch;
      const done = noteAdd(groupId, asset);
      const request = (async () => {
        let answer: unknown;
        try {
          answer = await deps.api.addItem(groupId, asset.symbol, asset.type);
        } catch (error) {
          if (isApiError(error) && error.status === 409) {
            // Already on the backend (another device added it): the next reload brings its item id.
            if (current(session)) void get().refreshPrices();
            return true;
          }
          return false;
        }
        if (!current(session)) return true;
        const read = assetFromItem({ symbol: asset.symbol, ...(answer && typeof answer === 'object' ? answer : {}) });
        const itemId = read?.itemId ?? null;
        const group = groupById(groupId);
        if (!group || !group.symbols.some((s) => s.symbol === asset.symbol)) {
          if (itemId) void deps.api.removeItem(groupId, itemId).catch(() => undefined);
          return true;
        }
        updateGroup(groupId, (g) => ({
          ...g,
          itemIdMap: itemId ? { ...g.itemIdMap, [asset.symbol]: itemId } : g.itemIdMap,
          symbols: g.symbols.map((s) => {
            if (s.symbol !== asset.symbol || !read) return s;
            const next = { ...s, name: read.asset.name !== asset.symbol ? read.asset.name : s.name };
            for (const field of ['price', 'changePercent', 'currency', 'exchange'] as const) {
              if (read.asset[field] !== undefined) Object.assign(next, { [field]: read.asset[field] });
            }
            return next;
          }),
        }));
        if (read?.asset.price === undefined) void get().refreshPrices();
        return true;
      })().finally(() => {
        done();
        if (posts.get(key) === request) posts.delete(key);
      });
      posts.set(key, request);
      return request;
    };

    /** Sends every symbol of a pending backend group that has no item id; clears the mark when all are in. */
    const syncGroup = (groupId: string, onFail?: (symbol: string) => void): Promise<boolean> => {
      const running = syncs.get(groupId);
      if (running) return running;
      const session = epoch;
      const work = (async () => {
        const group = groupById(groupId);
        if (!group || isLocalId(groupId)) return false;
        let ok = true;
        for (const asset of group.symbols) {
          if (!current(session)) return false;
          if (groupById(groupId)?.itemIdMap[asset.symbol]) continue;
          if (!groupById(groupId)?.symbols.some((s) => s.symbol === asset.symbol)) continue;
          if (!(await postItem(groupId, asset))) {
            ok = false;
            onFail?.(asset.symbol);
          }
        }
        if (ok && current(session)) {
          updateGroup(groupId, (g) => {
            const next = { ...g };
            delete next.pendingSync;
            return next;
          });
        }
        return ok;
      })().finally(() => {
        if (syncs.get(groupId) === work) syncs.delete(groupId);
      });
      syncs.set(groupId, work);
      return work;
    };

    /** Pending groups that already have a backend id try again after each reload. */
    const retryPending = () => {
      for (const group of get().watchlists) if (group.pendingSync && !isLocalId(group.id)) void syncGroup(group.id);
    };

    const applyReload = (backend: WatchlistGroup[]) => {
      const merged = mergeReload(get().watchlists, backend, inFlight());
      setGroups(merged, get().activeWatchlistId);
    };

    const livePrices = async (session: number) => {
      const group = activeGroupOf(get().watchlists, get().activeWatchlistId);
      if (!group || group.symbols.length === 0) return;
      const prices = new Map<string, LivePrice>();
      await Promise.all(
        batchRequests(group.symbols).map(async (request) => {
          try {
            for (const [symbol, price] of readBatch(request.type, request.symbols, await deps.api.get(request.path))) prices.set(symbol, price);
          } catch {
            // A class whose prices fail keeps the last ones it had.
          }
        }),
      );
      if (!current(session) || prices.size === 0) return;
      updateGroup(group.id, (g) => ({ ...g, symbols: withLivePrices(g.symbols, prices) }));
    };

    const sendFolders = async () => {
      folderSaving = true;
      try {
        await deps.api.saveFolders(F.toWire(get().folders));
      } catch {
        // A failed save is not retried: the next folder change sends the whole tree again.
      } finally {
        folderSaving = false;
      }
    };
    const saveFoldersSoon = () => {
      if (folderTimer !== null) clearTimer(folderTimer);
      const session = epoch;
      folderTimer = setTimer(() => {
        folderTimer = null;
        if (current(session)) void sendFolders();
      }, FOLDER_SAVE_DELAY_MS);
    };
    const changeFolders = (next: Folder[]) => {
      set({ folders: next });
      persistFolders();
      saveFoldersSoon();
    };

    const error = (key: WatchlistErrorKey, values?: Record<string, string>) => new WatchlistError(key, deps.errorText(key, values));

    return {
      ...derived(initial.watchlists, initial.activeWatchlistId),
      watchlistLoading: false,
      folders: initial.folders,
      recentlyViewed: initial.recentlyViewed,
      ownerId: null,

      async loadWatchlist() {
        const session = epoch;
        set({ watchlistLoading: true });
        void get().loadFolders();
        let backend: WatchlistGroup[];
        try {
          backend = groupsFromBackend(await deps.api.all());
        } catch {
          try {
            const single = groupFromBackend(await deps.api.defaultList());
            backend = single ? [single] : [];
          } catch {
            if (current(session)) set({ watchlistLoading: false });
            return;
          }
        }
        if (!current(session)) return;
        applyReload(backend);
        set({ watchlistLoading: false });
        retryPending();
        void livePrices(session);
      },

      setActiveWatchlist(id) {
        if (!groupById(id)) return;
        setGroups(get().watchlists, id);
      },

      async createWatchlistGroup(name) {
        const trimmed = name.trim();
        const problem = nameProblem(trimmed, get().watchlists);
        if (problem) throw error(problem, { name: trimmed });
        const session = epoch;
        const created = groupFromBackend(await deps.api.create(trimmed));
        if (!created) throw new Error(deps.errorText('required'));
        if (!current(session)) return created.id;
        const group: WatchlistGroup = { id: created.id, name: created.name, symbols: [], itemIdMap: {} };
        setGroups([...get().watchlists.filter((g) => g.id !== group.id), group], group.id);
        return group.id;
      },

      async renameWatchlistGroup(id, name) {
        const trimmed = name.trim();
        if (!trimmed) throw error('required');
        const group = groupById(id);
        if (!group) throw error('notFound');
        if (nameProblem(trimmed, get().watchlists, id) === 'duplicate') throw error('duplicate', { name: trimmed });
        const previous = group.name;
        updateGroup(id, (g) => ({ ...g, name: trimmed }));
        if (isLocalId(id)) return;
        try {
          await deps.api.rename(id, trimmed);
        } catch (failure) {
          updateGroup(id, (g) => ({ ...g, name: previous }));
          throw failure;
        }
      },

      async deleteWatchlistGroup(id) {
        const before = get().watchlists;
        const activeBefore = get().activeWatchlistId;
        if (!before.some((g) => g.id === id)) return;
        if (before.length === 1) throw error('lastList');
        setGroups(
          before.filter((g) => g.id !== id),
          activeAfterDelete(before, id, activeBefore),
        );
        if (isLocalId(id)) return;
        try {
          await deps.api.remove(id);
        } catch (failure) {
          setGroups(before, activeBefore);
          throw failure;
        }
      },

      async replaceWatchlists(imported, activeId) {
        const session = epoch;
        if (imported.length === 0) {
          setGroups([{ ...placeholder(), pendingSync: true }], PLACEHOLDER_ID);
          return;
        }
        const previous = get().watchlists;
        const rename = new Map<string, string>();
        const next: WatchlistGroup[] = [];
        for (const entry of imported) {
          const before = previous.find((g) => g.id === entry.id);
          // A backend id this store does not know may belong to another account: it is created anew.
          const id = before || isLocalId(entry.id) ? entry.id : `${LOCAL_PREFIX}${entry.id}`;
          if (id !== entry.id) rename.set(entry.id, id);
          if (next.some((g) => g.id === id)) continue;
          const base: WatchlistGroup = before ?? { id, name: entry.name, symbols: [], itemIdMap: {} };
          const group = withSymbols({ ...base, id, name: entry.name.trim().slice(0, 200) || DEFAULT_GROUP_NAME }, entry.symbols);
          const changed =
            !before || group.symbols.some((s) => !before.itemIdMap[s.symbol]) || before.symbols.some((s) => !group.symbols.some((g) => g.symbol === s.symbol));
          if (isLocalId(id) || changed) group.pendingSync = true;
          else delete group.pendingSync;
          next.push(group);
        }
        const chosen = activeId ? (rename.get(activeId) ?? activeId) : null;
        setGroups(next, chosen && next.some((g) => g.id === chosen) ? chosen : next[0].id);

        const warn = (step: string, group: string, symbol?: string, failure?: unknown) =>
          deps.warn(`[replaceWatchlists] ${step} failed${symbol ? ` for ${symbol}` : ''} in group ${group}`, failure);
        try {
          for (const group of next) {
            if (!current(session)) return;
            try {
              let groupId = group.id;
              if (isLocalId(groupId)) {
                groupId = await promote(groupId);
              } else {
                const before = previous.find((g) => g.id === groupId)!;
                if (before.name !== group.name) {
                  try {
                    await deps.api.rename(groupId, group.name);
                  } catch (failure) {
                    warn('rename', group.name, undefined, failure);
                  }
                }
                for (const asset of before.symbols) {
                  const itemId = before.itemIdMap[asset.symbol];
                  if (!itemId || group.symbols.some((s) => s.symbol === asset.symbol)) continue;
                  try {
                    await deps.api.removeItem(groupId, itemId);
                  } catch (failure) {
                    warn('remove', group.name, asset.symbol, failure);
                  }
                }
              }
              await syncGroup(groupId, (symbol) => warn('add', group.name, symbol));
            } catch (failure) {
              warn('whole group', group.name, undefined, failure);
            }
          }
        } catch (failure) {
          deps.warn('[replaceWatchlists] reconcile loop crashed', failure);
        }
      },

      async addToWatchlist(asset) {
        const group = activeGroupOf(get().watchlists, get().activeWatchlistId);
        const symbol = checkedSymbol(asset.symbol);
        if (!group || !symbol || group.symbols.some((s) => s.symbol === symbol)) return;
        deps.track('watchlist_asset_added', { symbol, asset_type: asset.type });
        const row: WatchAsset = { symbol, name: asset.name || symbol, type: asset.type };
        if (asset.currency) row.currency = asset.currency;
        if (asset.exchange) row.exchange = asset.exchange;
        if (asset.price !== undefined) row.price = asset.price;
        if (asset.changePercent !== undefined) row.changePercent = asset.changePercent;
        updateGroup(group.id, (g) => ({ ...g, symbols: [...g.symbols, row] }));
        const session = epoch;
        const rollBack = (groupId: string) => {
          if (!current(session)) return;
          updateGroup(groupId, (g) => ({ ...g, symbols: g.symbols.filter((s) => s.symbol !== symbol) }));
          deps.toast('error', deps.errorText('couldNotSave', { symbol }));
        };
        let groupId = group.id;
        if (isLocalId(groupId)) {
          try {
            groupId = await promote(groupId);
          } catch {
            rollBack(group.id);
            return;
          }
        }
        if (!current(session)) return;
        if (!(await postItem(groupId, row))) {
          rollBack(groupId);
          return;
        }
        if (groupById(groupId)?.pendingSync) void syncGroup(groupId);
      },

      async removeFromWatchlist(symbol) {
        const group = activeGroupOf(get().watchlists, get().activeWatchlistId);
        if (!group) return;
        const index = group.symbols.findIndex((s) => s.symbol === symbol);
        if (index < 0) return;
        deps.track('watchlist_asset_removed', { symbol });
        const row = group.symbols[index];
        const itemId = group.itemIdMap[symbol];
        updateGroup(group.id, (g) => {
          const itemIdMap = { ...g.itemIdMap };
          delete itemIdMap[symbol];
          return { ...g, symbols: g.symbols.filter((s) => s.symbol !== symbol), itemIdMap };
        });
        if (isLocalId(group.id) || !itemId) return;
        const session = epoch;
        const done = noteRemove(group.id, symbol);
        try {
          await deps.api.removeItem(group.id, itemId);
        } catch (failure) {
          if (isApiError(failure) && failure.status === 404) return;
          if (!current(session)) return;
          updateGroup(group.id, (g) => {
            if (g.symbols.some((s) => s.symbol === symbol)) return g;
            const symbols = [...g.symbols];
            symbols.splice(Math.min(index, symbols.length), 0, row);
            return { ...g, symbols, itemIdMap: { ...g.itemIdMap, [symbol]: itemId } };
          });
          deps.toast('error', deps.errorText('couldNotRemove', { symbol }));
        } finally {
          done();
        }
      },

      async setSymbols(symbols, options = {}) {
        const group = activeGroupOf(get().watchlists, get().activeWatchlistId);
        if (!group) return;
        const next = withSymbols(group, symbols);
        const dropped = group.symbols.filter((s) => !next.symbols.some((n) => n.symbol === s.symbol));
        if (options.sync && !isLocalId(group.id) && next.symbols.some((s) => !next.itemIdMap[s.symbol])) next.pendingSync = true;
        updateGroup(group.id, () => next);
        if (!options.sync || isLocalId(group.id)) return;
        for (const asset of dropped) {
          const itemId = group.itemIdMap[asset.symbol];
          if (itemId) await deps.api.removeItem(group.id, itemId).catch(() => undefined);
        }
        await syncGroup(group.id);
      },

      async refreshPrices() {
        const session = epoch;
        if (get().watchlists.length === 0) return;
        try {
          const backend = groupsFromBackend(await deps.api.all());
          if (current(session)) applyReload(backend);
        } catch {
          // The local copy stays until the next refresh.
        }
        if (!current(session)) return;
        retryPending();
        await livePrices(session);
      },

      addToRecentlyViewed(asset) {
        const row = assetFromStored(asset);
        if (!row) return;
        const recentlyViewed = [row, ...get().recentlyViewed.filter((a) => a.symbol !== row.symbol)].slice(0, RECENT_LIMIT);
        set({ recentlyViewed });
        writeJson(KEYS.recentlyViewed, recentlyViewed, area());
        const { ownerId } = get();
        if (ownerId) writeText(KEYS.watchlistsOwner, ownerId, area());
      },

      async loadFolders() {
        const session = epoch;
        let answer: Folder[];
        try {
          answer = F.foldersFromAny(await deps.api.folders());
        } catch {
          return;
        }
        if (!current(session)) return;
        if (answer.length === 0 && readText(KEYS.foldersMigrated, area()) !== '1') {
          writeText(KEYS.foldersMigrated, '1', area());
          const local = get().folders;
          if (local.length === 0) return;
          try {
            const stored = F.foldersFromAny(await deps.api.saveFolders(F.toWire(local)));
            if (!current(session)) return;
            set({ folders: stored.length > 0 ? stored : local });
            persistFolders();
          } catch {
            // The local folders stay; they go up with the next folder change.
          }
          return;
        }
        // A change waiting to be sent is newer than what the backend holds.
        if (folderTimer !== null || folderSaving) return;
        set({ folders: answer });
        persistFolders();
      },

      createFolder(name, parentId = null) {
        const { id, counter } = F.nextFolderId(folderCounter, get().folders);
        folderCounter = counter;
        changeFolders(F.createFolder(get().folders, id, name, parentId));
        return id;
      },
      renameFolder: (id, name) => changeFolders(F.renameFolder(get().folders, id, name)),
      toggleFolder: (id) => changeFolders(F.toggleFolder(get().folders, id)),
      deleteFolder: (id) => changeFolders(F.deleteFolder(get().folders, id)),
      moveFolder: (id, parentId) => changeFolders(F.moveFolder(get().folders, id, parentId)),
      addToFolder: (id, symbol) => changeFolders(F.addToFolder(get().folders, id, symbol)),
      removeFromFolder: (id, symbol) => changeFolders(F.removeFromFolder(get().folders, id, symbol)),
      moveSymbolToFolder: (symbol, from, to) => changeFolders(F.moveSymbol(get().folders, symbol, from, to)),
      async flushFolders() {
        if (folderTimer === null) return;
        clearTimer(folderTimer);
        folderTimer = null;
        await sendFolders();
      },

      setOwner(userId) {
        if (!userId || userId === get().ownerId) return;
        const storedOwner = readText(KEYS.watchlistsOwner, area());
        const mine = !storedOwner || storedOwner === userId;
        const stored = mine ? readStored(area()) : emptyStored();
        set({ ...derived(stored.watchlists, stored.activeWatchlistId), folders: stored.folders, recentlyViewed: stored.recentlyViewed, ownerId: userId });
        if (mine) writeText(KEYS.watchlistsOwner, userId, area());
      },

      reset() {
        epoch += 1;
        if (folderTimer !== null) clearTimer(folderTimer);
        folderTimer = null;
        promotions.clear();
        posts.clear();
        syncs.clear();
        adds.clear();
        removes.clear();
        const empty = emptyStored();
        set({ ...derived(empty.watchlists, empty.activeWatchlistId), folders: [], recentlyViewed: [], ownerId: null, watchlistLoading: false });
      },
    };
  });
  return store;
}
