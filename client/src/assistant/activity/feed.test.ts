import { describe, expect, it, vi } from 'vitest';
import { createActivityStore, type ActivityHttp } from './createActivityStore';
import { ACTIVITY_CAP, mergeActivity, type ActivityItem } from './merge';

const item = (id: string, extra: Partial<ActivityItem> = {}): ActivityItem => ({
  id,
  source: 'agent',
  kind: 'reading',
  category: 'PRICE',
  verb: `verb ${id}`,
  icon: 'chart-line',
  status: 'done',
  occurredAt: '2026-12-16T10:00:00.000Z',
  seen: false,
  ...extra,
});
const live = (tc: string, extra: Partial<ActivityItem> = {}) =>
  item(`live:${tc}`, { source: 'chat', toolCallId: tc, seen: true, status: 'running', occurredAt: '2026-12-16T09:00:00.000Z', ...extra });
const server = (id: string, tc: string, extra: Partial<ActivityItem> = {}) =>
  item(id, { toolCallId: tc, verb: 'Read AAPL quote', status: 'done', occurredAt: '2026-12-16T09:00:05.000Z', ...extra });

describe('merging live and server items', () => {
  it.each([
    ['live then server: server fields, live time, live seen', [live('c1')], [server('s1', 'c1')], { id: 's1', verb: 'Read AAPL quote', status: 'done', occurredAt: '2026-12-16T09:00:00.000Z', seen: true }],
    ['server then live: only the status changes', [server('s1', 'c1')], [live('c1', { status: 'failed', verb: 'other' })], { id: 's1', verb: 'Read AAPL quote', status: 'failed', occurredAt: '2026-12-16T09:00:05.000Z', seen: false }],
    ['live then live: the update overlays, first time kept', [live('c1')], [live('c1', { status: 'done', occurredAt: '2026-12-16T09:30:00.000Z' })], { id: 'live:c1', status: 'done', occurredAt: '2026-12-16T09:00:00.000Z' }],
    ['server then server: seen sticks once set', [server('s1', 'c1', { seen: true })], [server('s1', 'c1', { seen: false, status: 'vetoed' })], { id: 's1', status: 'vetoed', seen: true }],
  ])('%s', (_name, held, incoming, expected) => {
    const merged = mergeActivity(held, incoming);
    expect(merged).toHaveLength(1);
    expect(merged[0]).toMatchObject(expected);
  });

  it('sorts by the time text, newest first, ties by id descending', () => {
    const merged = mergeActivity([], [
      item('a', { occurredAt: '2026-12-16T10:00:00.000Z' }),
      item('c', { occurredAt: '2026-12-16T09:00:00.000Z' }),
      item('b', { occurredAt: '2026-12-16T10:00:00.000Z' }),
      item('d', { occurredAt: '2026-12-16T11:00:00.000Z' }),
    ]);
    expect(merged.map((i) => i.id)).toEqual(['d', 'b', 'a', 'c']);
  });

  it('keeps the newest 200', () => {
    const many = Array.from({ length: 250 }, (_, n) => item(`i${String(n).padStart(3, '0')}`, { occurredAt: `2026-12-16T10:${String(Math.floor(n / 60)).padStart(2, '0')}:${String(n % 60).padStart(2, '0')}.000Z` }));
    const merged = mergeActivity([], many);
    expect(merged).toHaveLength(ACTIVITY_CAP);
    expect(merged[0].id).toBe('i249');
    expect(merged.at(-1)!.id).toBe('i050');
  });
});

function fakeHttp(pages: Record<string, unknown>) {
  const get = vi.fn(async (path: string) => {
    if (!(path in pages)) throw new Error(`no answer for ${path}`);
    return pages[path];
  });
  const post = vi.fn(async () => ({}));
  return { get, post } satisfies ActivityHttp;
}

describe('activity store', () => {
  it('hydrates once, asks the unseen count after the first page, and pages on with the cursor', async () => {
    const http = fakeHttp({
      '/activity?limit=30': { items: [item('a')], nextCursor: 'cur 1' },
      '/activity/unseen-count': { count: 7 },
      '/activity?before=cur%201&limit=30': { items: [item('b', { occurredAt: '2026-12-15T00:00:00.000Z' })], nextCursor: null },
    });
    const store = createActivityStore(http);
    await Promise.all([store.getState().hydrate(), store.getState().hydrate()]);
    expect(store.getState()).toMatchObject({ hydrated: true, hasMore: true, unseenCount: 7 });
    await store.getState().loadMore();
    await store.getState().loadMore();
    expect(store.getState().items.map((i) => i.id)).toEqual(['a', 'b']);
    expect(store.getState().hasMore).toBe(false);
    expect(http.get.mock.calls.map((c) => c[0])).toEqual(['/activity?limit=30', '/activity/unseen-count', '/activity?before=cur%201&limit=30']);
  });

  it('asks for no more pages once 200 items are held', async () => {
    const full = Array.from({ length: ACTIVITY_CAP }, (_, n) => item(`i${n}`));
    const http = fakeHttp({ '/activity?limit=30': { items: full, nextCursor: 'more' }, '/activity/unseen-count': { count: 0 } });
    const store = createActivityStore(http);
    await store.getState().hydrate();
    await store.getState().loadMore();
    expect(store.getState().hasMore).toBe(false);
    expect(http.get).toHaveBeenCalledTimes(2);
  });

  it('a failed first page still counts as hydrated and keeps the live items', async () => {
    const store = createActivityStore(fakeHttp({}));
    store.getState().pushLive(live('c1'));
    await store.getState().hydrate();
    expect(store.getState()).toMatchObject({ hydrated: true, loading: false });
    expect(store.getState().items.map((i) => i.id)).toEqual(['live:c1']);
  });

  it('marks seen locally for live items and tells the server only about its own, once', async () => {
    const http = fakeHttp({ '/activity?limit=30': { items: [item('srv/1')], nextCursor: null }, '/activity/unseen-count': { count: 1 } });
    const store = createActivityStore(http);
    await store.getState().hydrate();
    store.getState().pushLive(live('c9', { seen: false }));
    store.getState().markSeen('live:c9');
    store.getState().markSeen('srv/1');
    store.getState().markSeen('srv/1');
    expect(http.post.mock.calls).toEqual([['/activity/srv%2F1/seen']]);
    expect(store.getState().unseenCount).toBe(0);
    expect(store.getState().items.every((i) => i.seen)).toBe(true);
  });

  it('reset empties the feed and drops a page still on its way', async () => {
    let release!: (value: unknown) => void;
    const http = { get: vi.fn(() => new Promise((resolve) => (release = resolve))), post: vi.fn() };
    const store = createActivityStore(http);
    const hydrating = store.getState().hydrate();
    store.getState().reset();
    release({ items: [item('previous-user')], nextCursor: null });
    await hydrating;
    expect(store.getState()).toMatchObject({ items: [], hydrated: false });
  });
});
