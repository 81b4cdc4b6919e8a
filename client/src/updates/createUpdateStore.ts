// The page side of self-update: check through the host's updater, offer the release, download and
// install it with progress, then restart once pending saves are written.
import { createStore } from 'zustand/vanilla';
import type { DownloadEvent, HostRelease } from '../core/host/commands';
import { errorText, isNetworkNoise } from './updateReporting';

export type UpdateStatus = 'idle' | 'checking' | 'available' | 'downloading' | 'ready';

export interface UpdateState {
  status: UpdateStatus;
  availableVersion: string | null;
  releaseNotes: string | null;
  downloadProgress: number;
  error: string | null;
  pendingUpdate: HostRelease | null;
  checkForUpdates(): Promise<void>;
  downloadAndInstall(): Promise<void>;
  dismiss(): void;
}

export interface UpdateDeps {
  /** Only in the desktop host, not on touch devices, not in a web build. */
  enabled: () => boolean;
  check: () => Promise<HostRelease | null>;
  install: (rid: number, onEvent: (event: DownloadEvent) => void) => Promise<void>;
  restart: () => Promise<void>;
  beforeRestart: () => Promise<void>;
  report: (error: unknown, tags: Record<string, string>) => void;
}

export function createUpdateStore(deps: UpdateDeps) {
  let runningCheck: Promise<void> | null = null;

  return createStore<UpdateState>()((set, get) => ({
    status: 'idle',
    availableVersion: null,
    releaseNotes: null,
    downloadProgress: 0,
    error: null,
    pendingUpdate: null,

    async checkForUpdates() {
      if (!deps.enabled()) {
        set({ status: 'idle', error: null });
        return;
      }
      const status = get().status;
      // A second call starts nothing, but one that waits for the outcome (the update dialog's
      // "Update Now" during the automatic check) gets the running check's end, not a shrug.
      if (status === 'checking' && runningCheck) return runningCheck;
      if (status === 'checking' || status === 'downloading' || status === 'ready') return;
      set({ status: 'checking', error: null, availableVersion: null, pendingUpdate: null });
      runningCheck = (async () => {
        try {
          const release = await deps.check();
          if (release) {
            set({ status: 'available', availableVersion: release.version, releaseNotes: release.body ?? null, pendingUpdate: release });
          } else {
            set({ status: 'idle' });
          }
        } catch (error) {
          const text = errorText(error);
          console.error('[Vexa:updater] update check failed:', text);
          if (!isNetworkNoise(text)) deps.report(error, { feature: 'updater', operation: 'check' });
          set({ status: 'idle', error: text });
        } finally {
          runningCheck = null;
        }
      })();
      return runningCheck;
    },

    async downloadAndInstall() {
      if (get().status === 'downloading' || get().status === 'ready') return;
      set({ status: 'downloading', downloadProgress: 0, error: null });
      try {
        let release = get().pendingUpdate;
        if (!release) {
          release = await deps.check();
          if (!release) {
            set({ status: 'idle', downloadProgress: 0 });
            return;
          }
          set({ pendingUpdate: release, availableVersion: release.version, releaseNotes: release.body ?? null });
        }
        let total = 0;
        let received = 0;
        await deps.install(release.rid, (event) => {
          if (event.event === 'Started') {
            total = event.data?.contentLength ?? 0;
          } else if (event.event === 'Progress') {
            received += event.data.chunkLength;
            if (total > 0) set({ downloadProgress: Math.min(100, Math.round((received / total) * 100)) });
          } else if (event.event === 'Finished') {
            set({ status: 'ready', downloadProgress: 100 });
          }
        });
        set({ status: 'ready', downloadProgress: 100 });
        await deps.beforeRestart();
        await deps.restart();
      } catch (error) {
        const text = errorText(error);
        console.error('[Vexa:updater] update install failed:', text);
        deps.report(error, { feature: 'updater', operation: 'download_and_install' });
        set({ status: 'idle', error: text });
      }
    },

    dismiss() {
      set({ status: 'idle', availableVersion: null, releaseNotes: null, error: null, pendingUpdate: null });
    },
  }));
}

export type UpdateStore = ReturnType<typeof createUpdateStore>;
