// The small configuration the backend hands out at start: version status, a forced update and an
// announcement, with the user's dismissals.
import { createStore } from 'zustand/vanilla';
import { KEYS } from '../core/persistence/keys';
import type { KeyValueArea } from '../core/persistence/storage';
import { readText, writeText } from '../core/persistence/storage';
import { apiPath } from '../ui';
import type { Announcement, ForceUpdate, RemoteConfigAnswer } from './types';

export interface RemoteConfigState {
  versionStatus: string;
  latestVersion: string | null;
  forceUpdate: ForceUpdate | null;
  announcement: Announcement | null;
  dismissed: Set<string>;
  loading: boolean;
  fetched: boolean;
  error: string | null;
  fetchConfig(): Promise<void>;
  dismissAnnouncement(id: string, mode: string | undefined): void;
  dismissForceUpdate(): void;
  reset(): void;
}

export interface RemoteConfigDeps {
  request: (path: string, method: 'GET' | 'POST') => Promise<Response>;
  query: () => Promise<{ platform: string; version: string; locale: string }>;
  storage: () => KeyValueArea | null;
}

export function readDismissed(storage: KeyValueArea | null): Set<string> {
  try {
    const value = JSON.parse(readText(KEYS.dismissedAnnouncements, storage) ?? 'null') as unknown;
    return Array.isArray(value) ? new Set(value.filter((id): id is string => typeof id === 'string')) : new Set();
  } catch {
    return new Set();
  }
}

export function configPath(query: { platform: string; version: string; locale: string }): string {
  const params = new URLSearchParams({ app: 'vexa_terminal', platform: query.platform, version: query.version, locale: query.locale });
  return `/app/config?${params.toString()}`;
}

export function createRemoteConfigStore(deps: RemoteConfigDeps) {
  let inFlight: Promise<void> | null = null;
  let generation = 0;

  return createStore<RemoteConfigState>()((set, get) => ({
    versionStatus: 'ok',
    latestVersion: null,
    forceUpdate: null,
    announcement: null,
    dismissed: readDismissed(deps.storage()),
    loading: false,
    fetched: false,
    error: null,

    fetchConfig() {
      inFlight ??= (async () => {
        const mine = generation;
        set({ loading: true, error: null });
        try {
          const response = await deps.request(configPath(await deps.query()), 'GET');
          if (response.status < 200 || response.status > 299) throw new Error(`GET /app/config: ${response.status}`);
          const answer = (await response.json()) as RemoteConfigAnswer;
          if (mine !== generation) return;
          const announcement = answer.announcement && typeof answer.announcement.id === 'string' ? answer.announcement : null;
          set({
            versionStatus: answer.versionStatus ?? 'ok',
            latestVersion: answer.latestVersion ?? null,
            forceUpdate: answer.forceUpdate ?? null,
            announcement: announcement && !get().dismissed.has(announcement.id) ? announcement : null,
            loading: false,
            fetched: true,
          });
        } catch (error) {
          if (mine !== generation) return;
          set({ loading: false, fetched: true, error: error instanceof Error ? error.message : String(error) });
        } finally {
          inFlight = null;
        }
      })();
      return inFlight;
    },

    dismissAnnouncement(id, mode) {
      const current = get().announcement;
      const next: Partial<RemoteConfigState> = current?.id === id ? { announcement: null } : {};
      if (mode !== 'every_open') {
        const dismissed = new Set(get().dismissed).add(id);
        next.dismissed = dismissed;
        if (mode === 'once_forever') {
          // Only "once forever" ids are kept: the in-run set also holds "once per run" ids, which
          // must come back at the next start.
          const stored = readDismissed(deps.storage()).add(id);
          writeText(KEYS.dismissedAnnouncements, JSON.stringify([...stored]), deps.storage());
          void deps.request(apiPath('app', 'announcement', id, 'dismiss'), 'POST').catch(() => undefined);
        }
      }
      set(next);
    },

    dismissForceUpdate() {
      set({ forceUpdate: null });
    },

    reset() {
      generation += 1;
      inFlight = null;
      set({ versionStatus: 'ok', latestVersion: null, forceUpdate: null, announcement: null, loading: false, fetched: false, error: null });
    },
  }));
}

export type RemoteConfigStore = ReturnType<typeof createRemoteConfigStore>;
