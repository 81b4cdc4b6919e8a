// How the backup reads and writes each section. Until a feature's store exists its section goes
// straight to its storage keys; a feature that owns a store registers its own accessor, so the
// live store and its keys change together. Writes here raise on failure: the import rolls back.
import { KEYS } from '../../core/persistence/keys';
import { localArea, readJson, readText, type KeyValueArea } from '../../core/persistence/storage';
import type { OpenTab, PinRecord, WorkspaceRecord } from './types';

export interface SectionAccessor<T> {
  read(): T;
  write(value: T): void;
}

/** A watchlist as kept on the device; extra fields of a live store are carried along untouched. */
export interface LocalWatchlist {
  id: string;
  name: string;
  symbols: string[];
  pendingSync?: boolean;
  itemIdMap?: Record<string, unknown>;
  [field: string]: unknown;
}

export interface BackupAccessors {
  workspaces: SectionAccessor<{ workspaces: WorkspaceRecord[]; activeWorkspaceId: string | null }>;
  dashboardPins: SectionAccessor<PinRecord[]>;
  dashboardLayout: SectionAccessor<Record<string, unknown> | null>;
  newsFilters: SectionAccessor<Record<string, unknown>>;
  watchlists: SectionAccessor<{ activeId: string | null; groups: LocalWatchlist[] }>;
  sidebarWidths: SectionAccessor<{ sidebar: number; chat: number }>;
  openTabs: SectionAccessor<{ tabs: OpenTab[]; activeTabId: string | null }>;
}

export const DEFAULT_SIDEBAR_WIDTH = 240;
export const DEFAULT_CHAT_WIDTH = 380;
export const DEFAULT_NEWS_FILTERS = { watchlistOnly: false, sentiment: 'all', sourceTiers: [], sectors: [] };

function strictArea(area: () => KeyValueArea | null): KeyValueArea {
  const store = area();
  if (!store) throw new Error('Local storage is not available');
  return store;
}

const list = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

function numberKey(key: string, fallback: number, area: KeyValueArea | null): number {
  const value = Number(readText(key, area));
  return readText(key, area) !== null && Number.isFinite(value) ? value : fallback;
}

/** Accessors straight on the storage keys. */
export function storageAccessors(area: () => KeyValueArea | null = localArea): BackupAccessors {
  const set = (key: string, value: string) => strictArea(area).setItem(key, value);
  const remove = (key: string) => strictArea(area).removeItem(key);
  const setOrRemove = (key: string, value: string | null) => (value === null ? remove(key) : set(key, value));

  return {
    workspaces: {
      read: () => ({
        workspaces: list<WorkspaceRecord>(readJson(KEYS.workspaces, [], area())),
        activeWorkspaceId: readText(KEYS.workspacesActive, area()),
      }),
      write: (value) => {
        set(KEYS.workspaces, JSON.stringify(value.workspaces));
        setOrRemove(KEYS.workspacesActive, value.activeWorkspaceId);
      },
    },
    dashboardPins: {
      read: () => list<PinRecord>(readJson(KEYS.dashboardPins, [], area())),
      write: (value) => set(KEYS.dashboardPins, JSON.stringify(value)),
    },
    dashboardLayout: {
      read: () => {
        const value = readJson<unknown>(KEYS.dashboardLayout, null, area());
        return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
      },
      write: (value) => setOrRemove(KEYS.dashboardLayout, value === null ? null : JSON.stringify(value)),
    },
    newsFilters: {
      read: () => {
        const value = readJson<unknown>(KEYS.newsFilters, null, area());
        return value && typeof value === 'object' && !Array.isArray(value)
          ? (value as Record<string, unknown>)
          : { ...DEFAULT_NEWS_FILTERS };
      },
      write: (value) => set(KEYS.newsFilters, JSON.stringify(value)),
    },
    watchlists: {
      read: () => {
        const groups = list<LocalWatchlist>(readJson(KEYS.watchlistGroups, [], area())).filter(
          (g) => g && typeof g.id === 'string' && Array.isArray(g.symbols),
        );
        if (groups.length > 0) return { activeId: readText(KEYS.activeWatchlistId, area()), groups };
        const legacySymbols = list<unknown>(readJson(KEYS.watchlist, [], area())).filter((s): s is string => typeof s === 'string');
        if (legacySymbols.length === 0) return { activeId: null, groups: [] };
        const id = readText(KEYS.watchlistId, area()) || 'local-main';
        return { activeId: id, groups: [{ id, name: 'Main', symbols: legacySymbols }] };
      },
      write: (value) => {
        set(KEYS.watchlistGroups, JSON.stringify(value.groups));
        setOrRemove(KEYS.activeWatchlistId, value.activeId);
      },
    },
    sidebarWidths: {
      read: () => ({
        sidebar: numberKey(KEYS.sidebarWidth, DEFAULT_SIDEBAR_WIDTH, area()),
        chat: numberKey(KEYS.chatWidth, DEFAULT_CHAT_WIDTH, area()),
      }),
      write: (value) => {
        set(KEYS.sidebarWidth, String(value.sidebar));
        set(KEYS.chatWidth, String(value.chat));
      },
    },
    openTabs: {
      read: () => ({
        tabs: list<OpenTab>(readJson(KEYS.openTabs, [], area())),
        activeTabId: readText(KEYS.activeTab, area()) || null,
      }),
      write: (value) => {
        set(KEYS.openTabs, JSON.stringify(value.tabs));
        set(KEYS.activeTab, value.activeTabId ?? '');
      },
    },
  };
}

const overrides: Partial<BackupAccessors> = {};

/** A feature whose store owns a section installs its accessor here. */
export function registerBackupAccessor<K extends keyof BackupAccessors>(name: K, accessor: BackupAccessors[K]): () => void {
  overrides[name] = accessor;
  return () => {
    if (overrides[name] === accessor) delete overrides[name];
  };
}

export function currentAccessors(): BackupAccessors {
  return { ...storageAccessors(), ...overrides };
}
