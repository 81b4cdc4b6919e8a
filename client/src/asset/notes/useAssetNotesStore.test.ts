import { describe, expect, it, vi } from 'vitest';
import { createAssetNotesStore, type NotesApi } from './useAssetNotesStore';
import type { AssetNote } from './notesReducer';

const note = (id: string, extra: Partial<AssetNote> = {}): AssetNote => ({
  id,
  symbol: 'AAPL',
  content: `note ${id}`,
  pinned: false,
  createdAt: '2026-12-15T15:00:00.000Z',
  updatedAt: '2026-12-15T15:00:00.000Z',
  ...extra,
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(items: AssetNote[]) {
  const api = {
    get: vi.fn(async (_path: string): Promise<unknown> => ({ items })),
    post: vi.fn(),
    patch: vi.fn(),
    delete: vi.fn(),
  } satisfies NotesApi;
  const store = createAssetNotesStore(api, () => Date.parse('2026-12-16T10:00:00Z'));
  return { api, store };
}

const ids = (list: AssetNote[] | undefined) => list?.map((n) => n.id);

describe('asset notes store', () => {
  it('loads by upper-cased symbol with a limit and keeps the backend order', async () => {
    const { api, store } = setup([note('b', { pinned: true }), note('a')]);
    await store.getState().loadForSymbol(' aapl ');
    expect(api.get).toHaveBeenCalledWith('/asset-notes?symbol=AAPL&limit=100');
    expect(ids(store.getState().bySymbol.AAPL)).toEqual(['b', 'a']);
    expect(store.getState().moreBySymbol.AAPL).toBeNull();
  });

  it('offers the next page with a cursor only after a full page', async () => {
    const page = Array.from({ length: 100 }, (_, i) => note(`n${i}`));
    const { api, store } = setup(page);
    await store.getState().loadForSymbol('AAPL');
    expect(store.getState().moreBySymbol.AAPL).toBe('n99');
    api.get.mockResolvedValueOnce({ items: [note('n99'), note('older')] });
    await store.getState().loadForSymbol('AAPL', 'n99');
    expect(api.get).toHaveBeenLastCalledWith('/asset-notes?symbol=AAPL&limit=100&cursor=n99');
    expect(store.getState().bySymbol.AAPL).toHaveLength(101);
    expect(store.getState().moreBySymbol.AAPL).toBeNull();
  });

  it('shows a created note at once under a local id, then the stored one; a refusal removes it', async () => {
    const { api, store } = setup([note('a')]);
    await store.getState().loadForSymbol('AAPL');
    const answer = deferred<unknown>();
    api.post.mockReturnValueOnce(answer.promise);
    const creating = store.getState().createNote({ symbol: 'aapl', content: 'buy below 200', pinned: true });
    const first = store.getState().bySymbol.AAPL[0];
    expect(first.id).toMatch(/^local-[a-z0-9]{8}$/);
    expect(first).toMatchObject({ symbol: 'AAPL', content: 'buy below 200', pinned: true });
    expect(api.post).toHaveBeenCalledWith('/asset-notes', { symbol: 'AAPL', content: 'buy below 200', pinned: true });
    answer.resolve(note('srv1', { content: 'buy below 200', pinned: true }));
    await creating;
    expect(ids(store.getState().bySymbol.AAPL)).toEqual(['srv1', 'a']);

    api.post.mockRejectedValueOnce(new Error('Content is too long'));
    await expect(store.getState().createNote({ symbol: 'AAPL', content: 'x', pinned: false })).rejects.toThrow('Content is too long');
    expect(ids(store.getState().bySymbol.AAPL)).toEqual(['srv1', 'a']);
  });

  it('puts the old note back when an edit or a pin is refused', async () => {
    const { api, store } = setup([note('a'), note('b')]);
    await store.getState().loadForSymbol('AAPL');
    const refusal = deferred<unknown>();
    api.post.mockReturnValueOnce(refusal.promise);
    const pinning = store.getState().togglePin('b');
    expect(store.getState().bySymbol.AAPL[1].pinned).toBe(true);
    expect(api.post).toHaveBeenCalledWith('/asset-notes/b/pin');
    refusal.reject(new Error('refused'));
    await expect(pinning).rejects.toThrow('refused');
    expect(store.getState().bySymbol.AAPL[1].pinned).toBe(false);

    api.patch.mockRejectedValueOnce(new Error('Too long'));
    await expect(store.getState().updateNote('a', { content: 'new text' })).rejects.toThrow('Too long');
    expect(store.getState().bySymbol.AAPL[0].content).toBe('note a');
    expect(api.patch).toHaveBeenCalledWith('/asset-notes/a', { content: 'new text' });
  });

  it('reinserts a note first when its delete fails, and only sends for unknown notes', async () => {
    const { api, store } = setup([note('a'), note('b'), note('c')]);
    await store.getState().loadForSymbol('AAPL');
    api.delete.mockRejectedValueOnce(new Error('offline'));
    await expect(store.getState().deleteNote('b')).rejects.toThrow('offline');
    expect(ids(store.getState().bySymbol.AAPL)).toEqual(['b', 'a', 'c']);

    api.delete.mockResolvedValueOnce(undefined);
    await store.getState().deleteNote('x/../y');
    expect(api.delete).toHaveBeenLastCalledWith('/asset-notes/x%2F..%2Fy');
    expect(ids(store.getState().bySymbol.AAPL)).toEqual(['b', 'a', 'c']);
  });

  it('forgets everything at reset and ignores answers that arrive afterwards', async () => {
    const { api, store } = setup([note('a')]);
    const late = deferred<unknown>();
    api.get.mockReturnValueOnce(late.promise);
    const loading = store.getState().loadForSymbol('AAPL');
    store.getState().reset();
    late.resolve({ items: [note('someone-else')] });
    await loading;
    expect(store.getState().bySymbol).toEqual({});
    expect(store.getState().loadingSymbol).toEqual({});
  });

  it('stores a load failure per symbol', async () => {
    const { api, store } = setup([]);
    api.get.mockRejectedValueOnce(new Error('boom'));
    await store.getState().loadForSymbol('TSLA');
    expect(store.getState().errorBySymbol.TSLA).toBe('boom');
    expect(store.getState().bySymbol.TSLA).toBeUndefined();
  });
});
