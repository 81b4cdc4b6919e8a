// The note lists as pure steps: insert first, replace in place, remove everywhere. The store applies
// them at once and undoes them when the backend refuses.
export interface AssetNote {
  id: string;
  symbol: string;
  content: string;
  pinned: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface NoteLists {
  bySymbol: Record<string, AssetNote[]>;
  global: AssetNote[] | null;
}

export const NOTE_LIMIT = 16_384;
export const PAGE_SIZE = 100;

const without = (list: AssetNote[], id: string) => list.filter((n) => n.id !== id);

/** Puts a note first in its symbol's list (when that list is loaded) and first in the global list. */
export function insertNote(state: NoteLists, note: AssetNote): NoteLists {
  const own = state.bySymbol[note.symbol];
  return {
    bySymbol: own ? { ...state.bySymbol, [note.symbol]: [note, ...without(own, note.id)] } : state.bySymbol,
    global: state.global ? [note, ...without(state.global, note.id)] : state.global,
  };
}

/** Swaps the entry with `id` for `note` wherever it is. */
export function replaceNote(state: NoteLists, id: string, note: AssetNote): NoteLists {
  const swap = (list: AssetNote[]) => list.map((n) => (n.id === id ? note : n));
  return {
    bySymbol: Object.fromEntries(Object.entries(state.bySymbol).map(([s, list]) => [s, swap(list)])),
    global: state.global ? swap(state.global) : null,
  };
}

export function removeNote(state: NoteLists, id: string): NoteLists {
  return {
    bySymbol: Object.fromEntries(Object.entries(state.bySymbol).map(([s, list]) => [s, without(list, id)])),
    global: state.global ? without(state.global, id) : null,
  };
}

export function findNote(state: NoteLists, id: string): AssetNote | undefined {
  for (const list of Object.values(state.bySymbol)) {
    const found = list.find((n) => n.id === id);
    if (found) return found;
  }
  return state.global?.find((n) => n.id === id);
}

const ALPHABET = 'abcdefghijklmnopqrstuvwxyz0123456789';

export function localNoteId(random: () => number = Math.random): string {
  let id = 'local-';
  for (let i = 0; i < 8; i += 1) id += ALPHABET[Math.floor(random() * ALPHABET.length)];
  return id;
}

/** A note from the backend, or null when the answer is not one. */
export function readNote(value: unknown): AssetNote | null {
  if (!value || typeof value !== 'object') return null;
  const r = value as Record<string, unknown>;
  if (typeof r.id !== 'string' || typeof r.symbol !== 'string' || typeof r.content !== 'string') return null;
  return {
    id: r.id,
    symbol: r.symbol.toUpperCase(),
    content: r.content,
    pinned: r.pinned === true,
    createdAt: typeof r.createdAt === 'string' ? r.createdAt : '',
    updatedAt: typeof r.updatedAt === 'string' ? r.updatedAt : '',
  };
}
