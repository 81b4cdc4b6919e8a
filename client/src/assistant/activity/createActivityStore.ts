// The AI activity feed: pages of the server's log merged with the chat's live items, the unseen
// count, and the seen marks.
import { createStore } from 'zustand/vanilla';
import { apiPath, withQuery } from '../../ui';
import { ACTIVITY_CAP, activityItemsOf, isLive, mergeActivity, type ActivityItem } from './merge';

export const PAGE_SIZE = 30;

export interface ActivityHttp {
  get(path: string): Promise<unknown>;
  post(path: string): Promise<unknown>;
}

export interface ActivityState {
  items: ActivityItem[];
  hydrated: boolean;
  loading: boolean;
  hasMore: boolean;
  nextCursor: string | null;
  unseenCount: number;
  hydrate(): Promise<void>;
  loadMore(): Promise<void>;
  pushLive(item: ActivityItem): void;
  markSeen(id: string): void;
  refreshUnseen(): Promise<void>;
  fetchDetail(id: string): Promise<ActivityItem | null>;
  reset(): void;
}

const cursorOf = (answer: { nextCursor?: unknown }) => (typeof answer.nextCursor === 'string' && answer.nextCursor ? answer.nextCursor : null);

export function createActivityStore(http: ActivityHttp) {
  // Pages that left before a reset belong to the previous account.
  let generation = 0;
  return createStore<ActivityState>()((set, get) => {
    const page = async (before: string | null) => {
      const ticket = generation;
      set({ loading: true });
      try {
        const answer = (await http.get(withQuery('/activity', [['before', before], ['limit', PAGE_SIZE]]))) as { items?: unknown; nextCursor?: unknown } | null;
        if (ticket !== generation) return false;
        const nextCursor = cursorOf(answer ?? {});
        set({ items: mergeActivity(get().items, activityItemsOf(answer?.items)), nextCursor, hasMore: nextCursor !== null, loading: false });
        return true;
      } catch {
        if (ticket === generation) set({ loading: false });
        return false;
      }
    };

    return {
      items: [],
      hydrated: false,
      loading: false,
      hasMore: false,
      nextCursor: null,
      unseenCount: 0,

      async hydrate() {
        if (get().hydrated || get().loading) return;
        const ticket = generation;
        const ok = await page(null);
        if (ticket !== generation) return;
        set({ hydrated: true });
        if (ok) await get().refreshUnseen();
      },

      async loadMore() {
        const { loading, hasMore, nextCursor, items } = get();
        if (loading || !hasMore || !nextCursor) return;
        if (items.length >= ACTIVITY_CAP) {
          set({ hasMore: false });
          return;
        }
        await page(nextCursor);
      },

      pushLive(item) {
        set({ items: mergeActivity(get().items, [item]) });
      },

      markSeen(id) {
        const item = get().items.find((i) => i.id === id);
        if (!item || item.seen) return;
        set({
          items: get().items.map((i) => (i.id === id ? { ...i, seen: true } : i)),
          unseenCount: Math.max(0, get().unseenCount - 1),
        });
        if (!isLive(item)) http.post(apiPath('activity', id, 'seen')).catch(() => undefined);
      },

      async refreshUnseen() {
        const ticket = generation;
        try {
          const answer = (await http.get('/activity/unseen-count')) as { count?: unknown } | null;
          const count = Number(answer?.count);
          if (ticket === generation && Number.isFinite(count)) set({ unseenCount: Math.max(0, count) });
        } catch {
          // The count is a hint; without it the badge stays as it was.
        }
      },

      async fetchDetail(id) {
        try {
          const [item] = activityItemsOf([await http.get(apiPath('activity', id))]);
          return item ?? null;
        } catch {
          return null;
        }
      },

      reset() {
        generation += 1;
        set({ items: [], hydrated: false, loading: false, hasMore: false, nextCursor: null, unseenCount: 0 });
      },
    };
  });
}

export type ActivityStore = ReturnType<typeof createActivityStore>;
