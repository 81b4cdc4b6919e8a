// A repeating tick that follows a cadence: while the document is hidden a paused tick is skipped
// (no request goes out), and the next tick after the window shows again runs as usual.
import { useEffect, useRef } from 'react';
import type { Cadence } from './cadences';

export interface PollerEnvironment {
  setInterval(handler: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
  isHidden(): boolean;
}

export const browserEnvironment: PollerEnvironment = {
  setInterval: (handler, ms) => globalThis.setInterval(handler, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
  isHidden: () => typeof document !== 'undefined' && document.visibilityState === 'hidden',
};

/** Starts ticking; the returned function stops it. */
export function startPoller(cadence: Cadence, tick: () => void, env: PollerEnvironment = browserEnvironment): () => void {
  const handle = env.setInterval(() => {
    if (cadence.pausedWhileHidden && env.isHidden()) return;
    tick();
  }, cadence.intervalMs);
  return () => env.clearInterval(handle);
}

/**
 * Runs `tick` on the cadence while the calling view is mounted (and `enabled`); with `immediately`
 * it also runs once at mount. The newest `tick` is always used, so a view need not memoise it.
 */
export function usePoller(cadence: Cadence, tick: () => void, options: { enabled?: boolean; immediately?: boolean } = {}): void {
  const latest = useRef(tick);
  useEffect(() => {
    latest.current = tick;
  });
  const { enabled = true, immediately = false } = options;
  useEffect(() => {
    if (!enabled) return;
    if (immediately) latest.current();
    return startPoller(cadence, () => latest.current());
  }, [cadence, enabled, immediately]);
}
