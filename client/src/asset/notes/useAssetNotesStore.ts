// The user's notes per symbol. Every change shows at once and is taken back when the backend refuses;
// the error goes to the caller, which keeps what the user typed.
import { create } from 'zustand';
import { apiClient } from '../../core';
import { withQuery } from '../../ui';
import { findNote, insertNote, localNoteId, PAGE_SIZE, readNote, removeNote, replaceNote, type AssetNote, type NoteLists } from './notesReducer';

export interface NotesApi {
  get(path: string): Promise<unknown>;
  post(path: string, body?: unknown): Promise<unknown>;
  patch(path: string, body?: unknown): Promise<unknown>;
  delete(path: string): Promise<unknown>;
}

export interface AssetNotesState extends NoteLists {
  loadingSymbol: Record<string, boolean>;
  errorBySymbol: Record<string, string | null>;
  /** The cursor for the next page of a symbol, when its last page came back full. */
  moreBySymbol: Record<string, string | null>;
  loadingGlobal: boolean;
  errorGlobal: string | null;
  loadForSymbol(symbol: string, cursor?: string): Promise<void>;
  loadGlobal(): Promise<void>;
  createNote(input: { symbol: string; content: string; pinned: boolean }): Promise<AssetNote>;
  updateNote(id: string, change: { content?: string; pinned?: boolean }): Promise<void>;
  togglePin(id: string): Promise<void>;
  deleteNote(id: string): Promise<void>;
  reset(): void;
}

const noteId = (id: string) => encodeURIComponent(id);

function itemsOf(body: unknown): { items: AssetNote[]; next: string | null } {
  const record = (body ?? {}) as { items?: unknown; nextCursor?: unknown };
  const items = (Array.isArray(record.items) ? record.items : []).map(readNote).filter((n): n is AssetNote => n !== null);
  const next = typeof record.nextCursor === 'string' && record.nextCursor ? record.nextCursor : null;
  return { items, next: items.length >= PAGE_SIZE ? (next ?? items[items.length - 1].id) : null };
}

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

export function createAssetNotesStore(api: NotesApi, now: () => number = Date.now) {
  const initial = () => ({
    bySymbol: {} as Record<string, AssetNote[]>,
    global: null,
    loadingSymbol: {},
    errorBySymbol: {},
    moreBySymbol: {},
    loadingGlobal: false,
    errorGlobal: null,
  });
  let epoch = 0;
  return create<AssetNotesState>((set, get) => {
    const lists = (): NoteLists => ({ bySymbol: get().bySymbol, global: get().global });
    const apply = (next: NoteLists) => set({ bySymbol: next.bySymbol, global: next.global });
    const stamp = () => new Date(now()).toISOString();

    /** Shows `next` now, sends the request, then settles on the stored note or puts `old` back. */
    async function optimistic(old: AssetNote, next: AssetNote, send: () => Promise<unknown>): Promise<void> {
      const at = epoch;
      apply(replaceNote(lists(), old.id, next));
      try {
        const stored = readNote(await send());
        if (at === epoch && stored) apply(replaceNote(lists(), next.id, stored));
      } catch (error) {
        if (at === epoch) apply(replaceNote(lists(), next.id, old));
        throw error;
      }
    }

    return {
      ...initial(),

      loadForSymbol: async (raw, cursor) => {
        const symbol = raw.trim().toUpperCase();
        const at = epoch;
        set((s) => ({ loadingSymbol: { ...s.loadingSymbol, [symbol]: true } }));
        try {
          const body = await api.get(withQuery('/asset-notes', { symbol, limit: PAGE_SIZE, cursor }));
          if (at !== epoch) return;
          const { items, next } = itemsOf(body);
          set((s) => ({
            bySymbol: { ...s.bySymbol, [symbol]: cursor ? [...(s.bySymbol[symbol] ?? []), ...items.filter((n) => !(s.bySymbol[symbol] ?? []).some((o) => o.id === n.id))] : items },
            errorBySymbol: { ...s.errorBySymbol, [symbol]: null },
            moreBySymbol: { ...s.moreBySymbol, [symbol]: next },
          }));
        } catch (error) {
          if (at === epoch) set((s) => ({ errorBySymbol: { ...s.errorBySymbol, [symbol]: messageOf(error, 'Failed to load notes') } }));
        } finally {
          if (at === epoch) set((s) => ({ loadingSymbol: { ...s.loadingSymbol, [symbol]: false } }));
        }
      },

      loadGlobal: async () => {
        const at = epoch;
        set({ loadingGlobal: true });
        try {
          const body = await api.get(withQuery('/asset-notes', { limit: PAGE_SIZE }));
          if (at === epoch) set({ global: itemsOf(body).items, errorGlobal: null });
        } catch (error) {
          if (at === epoch) set({ errorGlobal: messageOf(error, 'Failed to load notes') });
        } finally {
          if (at === epoch) set({ loadingGlobal: false });
        }
      },

      createNote: async ({ symbol: raw, content, pinned }) => {
        const at = epoch;
        const symbol = raw.trim().toUpperCase();
        const time = stamp();
        const local: AssetNote = { id: localNoteId(), symbol, content, pinned, createdAt: time, updatedAt: time };
        apply(insertNote(lists(), local));
        try {
          const stored = readNote(await api.post('/asset-notes', { symbol, content, pinned }));
          if (!stored) throw new Error('The note was not saved');
          if (at === epoch) apply(replaceNote(lists(), local.id, stored));
          return stored;
        } catch (error) {
          if (at === epoch) apply(removeNote(lists(), local.id));
          throw error;
        }
      },

      updateNote: async (id, change) => {
        const body: { content?: string; pinned?: boolean } = {};
        if (change.content !== undefined) body.content = change.content;
        if (change.pinned !== undefined) body.pinned = change.pinned;
        const send = () => api.patch(`/asset-notes/${noteId(id)}`, body);
        const old = findNote(lists(), id);
        if (!old) {
          await send();
          return;
        }
        await optimistic(old, { ...old, ...body, updatedAt: stamp() }, send);
      },

      togglePin: async (id) => {
        const send = () => api.post(`/asset-notes/${noteId(id)}/pin`);
        const old = findNote(lists(), id);
        if (!old) {
          await send();
          return;
        }
        await optimistic(old, { ...old, pinned: !old.pinned, updatedAt: stamp() }, send);
      },

      deleteNote: async (id) => {
        const at = epoch;
        const old = findNote(lists(), id);
        if (old) apply(removeNote(lists(), id));
        try {
          await api.delete(`/asset-notes/${noteId(id)}`);
        } catch (error) {
          if (old && at === epoch) apply(insertNote(lists(), old));
          throw error;
        }
      },

      reset: () => {
        epoch += 1;
        set(initial());
      },
    };
  });
}

export const useAssetNotesStore = createAssetNotesStore(apiClient as unknown as NotesApi);
