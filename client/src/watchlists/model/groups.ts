// Pure rules for the list of watchlist groups: reading what the backend and storage hold, choosing
// the active group, and merging a reload from the backend with what exists only on this device.
import { ASSET_CLASSES, classifySymbol, type AssetClass } from '../../market';
import { PANEL_SYMBOL } from '../../workspace';
import { DEFAULT_GROUP_NAME, isLocalId, PLACEHOLDER_ID, type WatchAsset, type WatchlistGroup } from './types';

type Raw = Record<string, unknown>;

/** Upper bounds for data read from storage, backups and answers, so a corrupt copy cannot swamp the page. */
export const MAX_GROUPS = 200;
export const MAX_SYMBOLS_PER_GROUP = 10_000;

const isRecord = (value: unknown): value is Raw => Boolean(value) && typeof value === 'object' && !Array.isArray(value);
const finite = (value: unknown): number | undefined => (typeof value === 'number' && Number.isFinite(value) ? value : undefined);
const text = (value: unknown): string | undefined => (typeof value === 'string' && value.trim() ? value : undefined);

export function isAssetClass(value: unknown): value is AssetClass {
  return typeof value === 'string' && (ASSET_CLASSES as readonly string[]).includes(value);
}

/** A symbol as the market data writes it, or null for anything else (lower case, paths, control characters). */
export function checkedSymbol(value: unknown): string | null {
  return typeof value === 'string' && PANEL_SYMBOL.test(value) ? value : null;
}

function idText(value: unknown): string | null {
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return typeof value === 'string' && value.length > 0 && value.length <= 200 ? value : null;
}

/** A row read from storage: a full record, or a bare symbol as older copies kept it. */
export function assetFromStored(value: unknown): WatchAsset | null {
  if (typeof value === 'string') {
    const symbol = checkedSymbol(value);
    return symbol ? { symbol, name: symbol, type: classifySymbol(symbol) } : null;
  }
  if (!isRecord(value)) return null;
  const symbol = checkedSymbol(value.symbol);
  if (!symbol) return null;
  const asset: WatchAsset = {
    symbol,
    name: text(value.name)?.slice(0, 200) ?? symbol,
    type: isAssetClass(value.type) ? value.type : 'STOCK',
  };
  const price = finite(value.price);
  const change = finite(value.changePercent);
  if (price !== undefined) asset.price = price;
  if (change !== undefined) asset.changePercent = change;
  if (text(value.currency)) asset.currency = String(value.currency).slice(0, 12);
  if (text(value.exchange)) asset.exchange = String(value.exchange).slice(0, 24);
  return asset;
}

function uniqueAssets(list: unknown[]): WatchAsset[] {
  const seen = new Set<string>();
  const out: WatchAsset[] = [];
  for (const value of list.slice(0, MAX_SYMBOLS_PER_GROUP)) {
    const asset = assetFromStored(value);
    if (!asset || seen.has(asset.symbol)) continue;
    seen.add(asset.symbol);
    out.push(asset);
  }
  return out;
}

function itemMap(value: unknown, symbols: WatchAsset[]): Record<string, string> {
  const out: Record<string, string> = {};
  if (!isRecord(value)) return out;
  for (const { symbol } of symbols) {
    const id = idText(value[symbol]);
    if (id) out[symbol] = id;
  }
  return out;
}

/** Groups read back from storage; unreadable entries and duplicate ids are dropped. */
export function groupsFromStored(value: unknown): WatchlistGroup[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const out: WatchlistGroup[] = [];
  for (const entry of value.slice(0, MAX_GROUPS)) {
    if (!isRecord(entry)) continue;
    const id = idText(entry.id);
    if (!id || seen.has(id) || !Array.isArray(entry.symbols)) continue;
    seen.add(id);
    const symbols = uniqueAssets(entry.symbols);
    const group: WatchlistGroup = {
      id,
      name: text(entry.name)?.trim().slice(0, 200) ?? DEFAULT_GROUP_NAME,
      symbols,
      itemIdMap: itemMap(entry.itemIdMap, symbols),
    };
    if (entry.pendingSync === true) group.pendingSync = true;
    out.push(group);
  }
  return out;
}

/** The local record of one backend item: name, class, price and change where the backend gave them. */
export function assetFromItem(item: unknown): { asset: WatchAsset; itemId: string | null } | null {
  if (!isRecord(item)) return null;
  const symbol = checkedSymbol(item.symbol);
  if (!symbol) return null;
  const asset: WatchAsset = {
    symbol,
    name: text(item.name)?.slice(0, 200) ?? symbol,
    type: isAssetClass(item.assetType) ? item.assetType : 'STOCK',
  };
  const price = finite(item.currentPrice);
  const change = finite(item.dayChangePercent);
  if (price !== undefined) asset.price = price;
  if (change !== undefined) asset.changePercent = change;
  if (text(item.currency)) asset.currency = String(item.currency);
  if (text(item.exchange)) asset.exchange = String(item.exchange);
  return { asset, itemId: idText(item.id) };
}

/** One backend watchlist as a local group, or null when it has no usable id. */
export function groupFromBackend(value: unknown): WatchlistGroup | null {
  if (!isRecord(value)) return null;
  const id = idText(value.id);
  if (!id) return null;
  const group: WatchlistGroup = { id, name: text(value.name) ?? DEFAULT_GROUP_NAME, symbols: [], itemIdMap: {} };
  const items = Array.isArray(value.items) ? value.items : [];
  for (const item of items.slice(0, MAX_SYMBOLS_PER_GROUP)) {
    const read = assetFromItem(item);
    if (!read || group.itemIdMap[read.asset.symbol] || group.symbols.some((s) => s.symbol === read.asset.symbol)) continue;
    group.symbols.push(read.asset);
    if (read.itemId) group.itemIdMap[read.asset.symbol] = read.itemId;
  }
  return group;
}

export function groupsFromBackend(value: unknown): WatchlistGroup[] {
  const list = Array.isArray(value) ? value : [];
  const seen = new Set<string>();
  const out: WatchlistGroup[] = [];
  for (const entry of list) {
    const group = groupFromBackend(entry);
    if (!group || seen.has(group.id)) continue;
    seen.add(group.id);
    out.push(group);
  }
  return out;
}

/** The id that stays active: the given one when such a group exists, else the first group's, else null. */
export function chooseActive(groups: readonly WatchlistGroup[], activeId: string | null): string | null {
  if (activeId && groups.some((g) => g.id === activeId)) return activeId;
  return groups[0]?.id ?? null;
}

export function activeGroupOf(groups: readonly WatchlistGroup[], activeId: string | null): WatchlistGroup | undefined {
  return groups.find((g) => g.id === activeId) ?? groups[0];
}

/** Whether a group lives only here (never created on the backend, or carrying an unsent import). */
export const keepsLocally = (group: WatchlistGroup) => isLocalId(group.id) || group.pendingSync === true;

/** Edits sent to the backend and not yet answered, per group id: symbols added and symbols removed. */
export interface InFlightEdits {
  adds: ReadonlyMap<string, ReadonlyMap<string, WatchAsset>>;
  removes: ReadonlyMap<string, ReadonlySet<string>>;
}

export const NO_EDITS: InFlightEdits = { adds: new Map(), removes: new Map() };

function withPrices(local: WatchlistGroup, fresh: WatchlistGroup | undefined): WatchlistGroup {
  if (!fresh) return local;
  const bySymbol = new Map(fresh.symbols.map((s) => [s.symbol, s]));
  return {
    ...local,
    symbols: local.symbols.map((asset) => {
      const other = bySymbol.get(asset.symbol);
      return other ? { ...asset, ...other } : asset;
    }),
    itemIdMap: { ...fresh.itemIdMap, ...local.itemIdMap },
  };
}

function applyEdits(group: WatchlistGroup, edits: InFlightEdits): WatchlistGroup {
  const removed = edits.removes.get(group.id);
  const added = edits.adds.get(group.id);
  if (!removed?.size && !added?.size) return group;
  let symbols = group.symbols;
  const itemIdMap = { ...group.itemIdMap };
  if (removed?.size) {
    symbols = symbols.filter((s) => !removed.has(s.symbol));
    for (const symbol of removed) delete itemIdMap[symbol];
  }
  if (added?.size) {
    const present = new Set(symbols.map((s) => s.symbol));
    symbols = [...symbols, ...[...added.values()].filter((s) => !present.has(s.symbol) && !removed?.has(s.symbol))];
  }
  return { ...group, symbols, itemIdMap };
}

/**
 * The groups after a reload from the backend. The backend's groups come in its order, with edits
 * still in flight applied on top; groups that live only here are kept after them (a pending group the
 * backend also knows keeps its local symbols, with the backend's prices). An empty answer keeps the
 * local groups as they are. Once the backend has lists, an empty local placeholder is dropped.
 */
export function mergeReload(
  local: readonly WatchlistGroup[],
  backend: readonly WatchlistGroup[],
  edits: InFlightEdits = NO_EDITS,
): WatchlistGroup[] {
  if (backend.length === 0) return [...local];
  const kept = local.filter((g) => keepsLocally(g) && !(g.id === PLACEHOLDER_ID && g.symbols.length === 0));
  const keptIds = new Set(kept.map((g) => g.id));
  const backendById = new Map(backend.map((g) => [g.id, g]));
  const merged = backend.map((g) => {
    if (keptIds.has(g.id)) return withPrices(kept.find((k) => k.id === g.id)!, g);
    return applyEdits(g, edits);
  });
  for (const group of kept) if (!backendById.has(group.id)) merged.push(group);
  return merged;
}

/** Why a group name cannot be used, as an error key, or null when it can. */
export type NameProblem = 'required' | 'duplicate' | null;

export function nameProblem(name: string, groups: readonly WatchlistGroup[], exceptId?: string): NameProblem {
  const trimmed = name.trim();
  if (!trimmed) return 'required';
  const lower = trimmed.toLowerCase();
  return groups.some((g) => g.id !== exceptId && g.name.trim().toLowerCase() === lower) ? 'duplicate' : null;
}

/** The active group after deleting `id`: the one before it, or the new first when it was first. */
export function activeAfterDelete(groups: readonly WatchlistGroup[], id: string, activeId: string | null): string | null {
  const index = groups.findIndex((g) => g.id === id);
  const rest = groups.filter((g) => g.id !== id);
  if (chooseActive(groups, activeId) !== id) return chooseActive(rest, activeId);
  return rest[Math.max(0, index - 1)]?.id ?? null;
}

/** A group's symbols replaced by a list of symbol texts: known rows keep their records, new ones get their class guessed. */
export function withSymbols(group: WatchlistGroup, symbols: readonly string[]): WatchlistGroup {
  const known = new Map(group.symbols.map((s) => [s.symbol, s]));
  const seen = new Set<string>();
  const next: WatchAsset[] = [];
  for (const value of symbols) {
    const symbol = checkedSymbol(value);
    if (!symbol || seen.has(symbol)) continue;
    seen.add(symbol);
    next.push(known.get(symbol) ?? { symbol, name: symbol, type: classifySymbol(symbol) });
  }
  const itemIdMap: Record<string, string> = {};
  for (const symbol of seen) if (group.itemIdMap[symbol]) itemIdMap[symbol] = group.itemIdMap[symbol];
  return { ...group, symbols: next, itemIdMap };
}
