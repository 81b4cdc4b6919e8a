// Firebase Analytics behind an adapter of our own. It stays off while the web-analytics settings
// are empty; a deployment that has them installs the SDK-backed adapter with setAnalyticsAdapter.
import { cleanFirebaseParams } from './firebaseParams';

export interface AnalyticsAdapter {
  /** Whether this web view can run analytics at all. */
  isSupported(): Promise<boolean>;
  start(): Promise<void>;
  logEvent(name: string, params: Record<string, string | number | boolean>): void;
  setUserId(id: string | null): void;
  setUserProperty(name: string, value: string): void;
  appInstanceId(): Promise<string | null>;
}

export interface AnalyticsOptions {
  configured: boolean;
  adapter: AnalyticsAdapter | null;
}

export function createAnalytics(options: AnalyticsOptions) {
  let adapter = options.adapter;
  let starting: Promise<AnalyticsAdapter | null> | null = null;

  /** Starts once; later calls share the first attempt. Off for the run when unconfigured or unsupported. */
  function start(): Promise<AnalyticsAdapter | null> {
    starting ??= (async () => {
      if (!options.configured || !adapter) return null;
      try {
        if (!(await adapter.isSupported())) return null;
        await adapter.start();
        return adapter;
      } catch (error) {
        console.warn('[Vexa:analytics] analytics could not start', error);
        return null;
      }
    })();
    return starting;
  }

  /** Calls made before the start wait for it; without a start they go nowhere. */
  function whenStarted(action: (active: AnalyticsAdapter) => void): void {
    if (!starting) {
      if (!options.configured) return;
      void start();
    }
    void starting!.then((active) => {
      if (!active) return;
      try {
        action(active);
      } catch {
        // Analytics never interrupts the user.
      }
    });
  }

  return {
    start,
    logEvent(name: string, params?: Record<string, unknown>) {
      whenStarted((a) => a.logEvent(name.slice(0, 40), cleanFirebaseParams(params)));
    },
    setUserId(id: string | null) {
      whenStarted((a) => a.setUserId(id));
    },
    setUserProperty(name: string, value: string) {
      whenStarted((a) => a.setUserProperty(name, value));
    },
    async appInstanceId(): Promise<string | null> {
      const active = await start();
      return active ? active.appInstanceId().catch(() => null) : null;
    },
    setAdapter(next: AnalyticsAdapter | null) {
      adapter = next;
      starting = null;
    },
  };
}

export type Analytics = ReturnType<typeof createAnalytics>;

/** Runs the analytics start after the first idle moment: at most 3 s, or 1.5 s without idle callbacks. */
export function whenIdle(run: () => void, scope: Partial<Window> = typeof window !== 'undefined' ? window : {}): void {
  if (typeof scope.requestIdleCallback === 'function') scope.requestIdleCallback(() => run(), { timeout: 3000 });
  else setTimeout(run, 1500);
}
