// Pure rules for the folder tree: one tree per user whose folders name symbols. A folder never
// becomes its own ancestor, deleting a folder takes its sub-folders but never a watchlist symbol,
// and what a folder shows is what of it the active list holds.
import { checkedSymbol } from './groups';
import type { Folder, FolderWire } from './types';

export const MAX_FOLDERS = 500;
export const MAX_FOLDER_SYMBOLS = 10_000;
export const FOLDER_NAME_LIMIT = 100;

type Raw = Record<string, unknown>;
const isRecord = (value: unknown): value is Raw => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

/** The ids of `id` and every folder below it. */
export function subtreeIds(folders: readonly Folder[], id: string): Set<string> {
  const ids = new Set([id]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const f of folders) {
      if (f.parentId !== null && ids.has(f.parentId) && !ids.has(f.id)) {
        ids.add(f.id);
        grew = true;
      }
    }
  }
  return ids;
}

/** Whether `candidate` is `id` itself or lies below it (found by walking parents up from the candidate). */
export function isSelfOrDescendant(folders: readonly Folder[], id: string, candidate: string): boolean {
  const byId = new Map(folders.map((f) => [f.id, f]));
  const seen = new Set<string>();
  let current: string | null = candidate;
  while (current !== null && !seen.has(current)) {
    if (current === id) return true;
    seen.add(current);
    current = byId.get(current)?.parentId ?? null;
  }
  return false;
}

export function createFolder(folders: readonly Folder[], id: string, name: string, parentId: string | null = null): Folder[] {
  const parent = parentId !== null && folders.some((f) => f.id === parentId) ? parentId : null;
  return [...folders, { id, name: name.trim().slice(0, FOLDER_NAME_LIMIT) || 'New Folder', parentId: parent, items: [], expanded: true }];
}

export function renameFolder(folders: readonly Folder[], id: string, name: string): Folder[] {
  const trimmed = name.trim().slice(0, FOLDER_NAME_LIMIT);
  if (!trimmed) return [...folders];
  return folders.map((f) => (f.id === id ? { ...f, name: trimmed } : f));
}

export function toggleFolder(folders: readonly Folder[], id: string): Folder[] {
  return folders.map((f) => (f.id === id ? { ...f, expanded: !f.expanded } : f));
}

/** Removes the folder and everything below it; the symbols stay in the watchlist. */
export function deleteFolder(folders: readonly Folder[], id: string): Folder[] {
  const gone = subtreeIds(folders, id);
  return folders.filter((f) => !gone.has(f.id));
}

/** Re-parents a folder; a move under itself or one of its descendants, or under an unknown folder, changes nothing. */
export function moveFolder(folders: readonly Folder[], id: string, parentId: string | null): Folder[] {
  if (!folders.some((f) => f.id === id)) return [...folders];
  if (parentId !== null) {
    if (!folders.some((f) => f.id === parentId)) return [...folders];
    if (isSelfOrDescendant(folders, id, parentId)) return [...folders];
  }
  return folders.map((f) => (f.id === id ? { ...f, parentId } : f));
}

export function addToFolder(folders: readonly Folder[], id: string, symbol: string): Folder[] {
  if (!checkedSymbol(symbol)) return [...folders];
  return folders.map((f) => (f.id === id && !f.items.includes(symbol) ? { ...f, items: [...f.items, symbol] } : f));
}

export function removeFromFolder(folders: readonly Folder[], id: string, symbol: string): Folder[] {
  return folders.map((f) => (f.id === id ? { ...f, items: f.items.filter((s) => s !== symbol) } : f));
}

/** Moves a symbol from one folder (or none) to another, as the folder picker does. */
export function moveSymbol(folders: readonly Folder[], symbol: string, from: string | null, to: string | null): Folder[] {
  const without = from ? removeFromFolder(folders, from, symbol) : [...folders];
  return to ? addToFolder(without, to, symbol) : without;
}

const childrenOf = (folders: readonly Folder[], parentId: string | null) => folders.filter((f) => f.parentId === parentId);

/** Distinct watchlist symbols of a folder and its descendants: own symbols first, then sub-folders depth first. */
export function folderSymbols(folders: readonly Folder[], id: string, inList: ReadonlySet<string>): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  const visited = new Set<string>();
  const walk = (folderId: string) => {
    if (visited.has(folderId)) return;
    visited.add(folderId);
    const folder = folders.find((f) => f.id === folderId);
    if (!folder) return;
    for (const symbol of folder.items) {
      if (inList.has(symbol) && !seen.has(symbol)) {
        seen.add(symbol);
        out.push(symbol);
      }
    }
    for (const child of childrenOf(folders, folderId)) walk(child.id);
  };
  walk(id);
  return out;
}

/** Watchlist symbols that no folder names, in list order. */
export function unfiledSymbols(folders: readonly Folder[], listSymbols: readonly string[]): string[] {
  const filed = new Set(folders.flatMap((f) => f.items));
  return listSymbols.filter((s) => !filed.has(s));
}

/**
 * The order rows appear in, for range selection: expanded folders' sub-folders first, then their
 * symbols in the list; collapsed folders add nothing; then the symbols in no folder.
 */
export function visibleOrder(folders: readonly Folder[], listSymbols: readonly string[]): string[] {
  const inList = new Set(listSymbols);
  const out: string[] = [];
  const visited = new Set<string>();
  const walk = (folder: Folder) => {
    if (!folder.expanded || visited.has(folder.id)) return;
    visited.add(folder.id);
    for (const child of childrenOf(folders, folder.id)) walk(child);
    for (const symbol of folder.items) if (inList.has(symbol)) out.push(symbol);
  };
  for (const top of childrenOf(folders, null)) walk(top);
  return [...out, ...unfiledSymbols(folders, listSymbols)];
}

/** One row of the drawn tree. */
export type TreeRow =
  | { kind: 'folder'; folder: Folder; depth: number; count: number }
  | { kind: 'symbol'; symbol: string; depth: number; folderId: string | null };

/** The rows of the section as drawn: each folder, then (when open) its sub-folders and its symbols; then the unfiled symbols. */
export function treeRows(folders: readonly Folder[], listSymbols: readonly string[]): TreeRow[] {
  const inList = new Set(listSymbols);
  const rows: TreeRow[] = [];
  const visited = new Set<string>();
  const walk = (folder: Folder, depth: number) => {
    if (visited.has(folder.id)) return;
    visited.add(folder.id);
    rows.push({ kind: 'folder', folder, depth, count: folderSymbols(folders, folder.id, inList).length });
    if (!folder.expanded) return;
    for (const child of childrenOf(folders, folder.id)) walk(child, depth + 1);
    for (const symbol of folder.items) if (inList.has(symbol)) rows.push({ kind: 'symbol', symbol, depth: depth + 1, folderId: folder.id });
  };
  for (const top of childrenOf(folders, null)) walk(top, 0);
  for (const symbol of unfiledSymbols(folders, listSymbols)) rows.push({ kind: 'symbol', symbol, depth: 0, folderId: null });
  return rows;
}

/**
 * A folder list read from storage or the backend (local form with `items`, or wire form with
 * `symbols`): unreadable entries and duplicate ids are dropped, dangling parents become top level,
 * and a parent chain that loops is cut where it closes.
 */
export function foldersFromAny(value: unknown): Folder[] {
  if (!Array.isArray(value)) return [];
  const out: Folder[] = [];
  const seen = new Set<string>();
  for (const entry of value.slice(0, MAX_FOLDERS)) {
    if (!isRecord(entry) || typeof entry.id !== 'string' || !entry.id || entry.id.length > 100 || seen.has(entry.id)) continue;
    seen.add(entry.id);
    const list = Array.isArray(entry.items) ? entry.items : Array.isArray(entry.symbols) ? entry.symbols : [];
    const items: string[] = [];
    for (const s of list.slice(0, MAX_FOLDER_SYMBOLS)) {
      const symbol = checkedSymbol(s);
      if (symbol && !items.includes(symbol)) items.push(symbol);
    }
    out.push({
      id: entry.id,
      name: typeof entry.name === 'string' && entry.name.trim() ? entry.name.trim().slice(0, FOLDER_NAME_LIMIT) : 'New Folder',
      parentId: typeof entry.parentId === 'string' && entry.parentId ? entry.parentId : null,
      items,
      expanded: entry.expanded !== false,
    });
  }
  const ids = new Set(out.map((f) => f.id));
  const fixed = out.map((f) => (f.parentId !== null && (!ids.has(f.parentId) || f.parentId === f.id) ? { ...f, parentId: null } : f));
  // Cut loops: walking up from each folder, the first repeat means its parent link closes a cycle.
  for (const folder of fixed) {
    const byId = new Map(fixed.map((f) => [f.id, f]));
    const path = new Set<string>();
    let current: Folder | undefined = folder;
    while (current && current.parentId !== null) {
      path.add(current.id);
      if (path.has(current.parentId)) {
        current.parentId = null;
        break;
      }
      current = byId.get(current.parentId);
    }
  }
  return fixed;
}

export const toWire = (folders: readonly Folder[]): FolderWire[] =>
  folders.map((f) => ({ id: f.id, name: f.name, parentId: f.parentId, expanded: f.expanded, symbols: [...f.items] }));

/** The next folder id: "folder-" + a counter that starts at the clock and only grows. */
export function nextFolderId(counter: number, folders: readonly Folder[]): { id: string; counter: number } {
  let next = counter + 1;
  while (folders.some((f) => f.id === `folder-${next}`)) next += 1;
  return { id: `folder-${next}`, counter: next };
}
