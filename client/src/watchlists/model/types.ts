// The watchlist records as this client keeps them, and as the backend sends them.
import type { AssetDescriptor } from '../../market';

/** A row of a list: what rows, drags and the store hand to each other, with the last known price. */
export interface WatchAsset extends AssetDescriptor {
  price?: number;
  /** Day change in percent. */
  changePercent?: number;
}

export interface WatchlistGroup {
  /** Backend id, or "local-…" while the group exists only on this device. */
  id: string;
  name: string;
  symbols: WatchAsset[];
  /** Symbol → backend item id, needed to delete an item. */
  itemIdMap: Record<string, string>;
  /** Local changes (an import) that have not reached the backend yet. */
  pendingSync?: boolean;
}

export interface Folder {
  id: string;
  name: string;
  parentId: string | null;
  /** Symbols, no duplicates; only those in the active list are shown. */
  items: string[];
  expanded: boolean;
}

/** A folder as the backend stores it. */
export interface FolderWire {
  id: string;
  name: string;
  parentId: string | null;
  expanded: boolean;
  symbols: string[];
}

export const LOCAL_PREFIX = 'local-';
export const PLACEHOLDER_ID = 'local-main';
export const DEFAULT_GROUP_NAME = 'Main';
export const NAME_LIMIT = 60;

export const isLocalId = (id: string) => id.startsWith(LOCAL_PREFIX);
