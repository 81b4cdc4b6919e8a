// Product events for the backend's analytics endpoint: buffered, sent as one batch 10 s after the
// first event, and sent at once when the page unloads. A failed batch is dropped, never retried.

export interface BackendEvent {
  event: string;
  metadata?: Record<string, unknown>;
  timestamp: string;
}

export const BATCH_DELAY_MS = 10_000;

export interface TrackerOptions {
  send: (events: BackendEvent[], keepalive: boolean) => Promise<void>;
  now?: () => Date;
  delayMs?: number;
}

export function createTracker(options: TrackerOptions) {
  const now = options.now ?? (() => new Date());
  const delayMs = options.delayMs ?? BATCH_DELAY_MS;
  let buffer: BackendEvent[] = [];
  let timer: ReturnType<typeof setTimeout> | undefined;

  function take(): BackendEvent[] {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    const events = buffer;
    buffer = [];
    return events;
  }

  function sendNow(keepalive: boolean): Promise<void> {
    const events = take();
    if (events.length === 0) return Promise.resolve();
    return options.send(events, keepalive).catch(() => undefined);
  }

  return {
    record(event: string, metadata?: Record<string, unknown>): void {
      buffer.push(metadata ? { event, metadata, timestamp: now().toISOString() } : { event, timestamp: now().toISOString() });
      timer ??= setTimeout(() => void sendNow(false), delayMs);
    },
    /** Starts sending whatever is buffered without waiting for the answer. */
    flushSync(): void {
      void sendNow(true);
    },
    flush: () => sendNow(false),
    pending: () => buffer.length,
  };
}

export type Tracker = ReturnType<typeof createTracker>;
