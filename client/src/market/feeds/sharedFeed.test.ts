import { describe, expect, it, vi } from 'vitest';
import type { PollerEnvironment } from '../refresh/poller';
import { createSharedFeed } from './sharedFeed';

/** A poller environment whose timers the test fires by hand. */
function manualTimers() {
  const timers = new Map<number, () => void>();
  let next = 0;
  let hidden = false;
  const env: PollerEnvironment = {
    setInterval: (handler) => {
      timers.set(++next, handler);
      return next;
    },
    clearInterval: (handle) => void timers.delete(handle as number),
    isHidden: () => hidden,
  };
  return {
    env,
    tick: () => [...timers.values()].forEach((handler) => handler()),
    count: () => timers.size,
    hide: (value: boolean) => (hidden = value),
  };
}

function deferredFetch() {
  const calls: Array<{ resolve: (v: number) => void; reject: (e: Error) => void }> = [];
  const fetch = vi.fn(() => new Promise<number>((resolve, reject) => calls.push({ resolve, reject })));
  return { fetch, calls };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('shared feed', () => {
  it('runs one request and one timer however many views subscribe, and stops with the last one', async () => {
    const timers = manualTimers();
    const { fetch, calls } = deferredFetch();
    const feed = createSharedFeed({ cadence: { intervalMs: 60_000, pausedWhileHidden: true }, fetch, failureText: 'Failed to load', environment: timers.env });
    const a = vi.fn();
    const b = vi.fn();
    const leaveA = feed.subscribe(a);
    const leaveB = feed.subscribe(b);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(timers.count()).toBe(1);
    // A tick while the first request is still out joins it.
    timers.tick();
    expect(fetch).toHaveBeenCalledTimes(1);
    calls[0].resolve(7);
    await flush();
    expect(a).toHaveBeenCalledWith(7);
    expect(b).toHaveBeenCalledWith(7);
    timers.tick();
    expect(fetch).toHaveBeenCalledTimes(2);
    calls[1].resolve(8);
    await flush();
    leaveA();
    expect(timers.count()).toBe(1);
    leaveB();
    expect(timers.count()).toBe(0);
    expect(feed.getLast()).toBe(8);
  });

  it('skips ticks while hidden', async () => {
    const timers = manualTimers();
    const { fetch, calls } = deferredFetch();
    const feed = createSharedFeed({ cadence: { intervalMs: 60_000, pausedWhileHidden: true }, fetch, failureText: 'x', environment: timers.env });
    feed.subscribe(() => {});
    calls[0].resolve(1);
    await flush();
    timers.hide(true);
    timers.tick();
    timers.tick();
    expect(fetch).toHaveBeenCalledTimes(1);
    timers.hide(false);
    timers.tick();
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('hands the last value to a late subscriber at once and keeps it through failures', async () => {
    const timers = manualTimers();
    const { fetch, calls } = deferredFetch();
    const feed = createSharedFeed({ cadence: { intervalMs: 1000, pausedWhileHidden: false }, fetch, failureText: 'Failed to load market tide', environment: timers.env });
    const errors: string[] = [];
    const leave = feed.subscribe(
      () => {},
      (e) => errors.push(e.message),
    );
    calls[0].reject(new Error(''));
    await flush();
    expect(errors).toEqual(['Failed to load market tide']);
    const refreshed = feed.refresh();
    calls[1].resolve(42);
    await refreshed;
    leave();
    const late = vi.fn();
    feed.subscribe(late);
    expect(late).toHaveBeenCalledWith(42);
    // The new first subscriber starts the source again; its failure leaves the value in place.
    calls[2].reject(new Error('GET /uw/market-tide: 500'));
    await flush();
    expect(feed.getLast()).toBe(42);
  });

  it('forgets everything on reset, ignoring an answer still on its way', async () => {
    const timers = manualTimers();
    const { fetch, calls } = deferredFetch();
    const feed = createSharedFeed({ cadence: { intervalMs: 1000, pausedWhileHidden: false }, fetch, failureText: 'x', environment: timers.env });
    const seen = vi.fn();
    feed.subscribe(seen);
    feed.reset();
    calls[0].resolve(5);
    await flush();
    expect(seen).not.toHaveBeenCalled();
    expect(feed.getLast()).toBeUndefined();
    expect(timers.count()).toBe(0);
  });
});
