// A polled data source shared by every view that shows it: however many widgets read a feed, one
// request goes out per cycle on one timer. Its last value outlives the views, so a widget opened
// later (or again) draws at once instead of showing a skeleton while the next request runs.
import type { Cadence } from '../refresh/cadences';
import { startPoller, type PollerEnvironment } from '../refresh/poller';

export type DataListener<T> = (value: T) => void;
export type ErrorListener = (error: Error) => void;

export interface SharedFeed<T> {
  /** Starts the feed with the first subscriber; the returned function leaves it. */
  subscribe(onData: DataListener<T>, onError?: ErrorListener): () => void;
  /** Fetches now (joining a request in flight). */
  refresh(): Promise<void>;
  getLast(): T | undefined;
  /** Forgets the last value and stops polling (a new session starts from nothing). */
  reset(): void;
}

export interface SharedFeedOptions<T> {
  cadence: Cadence;
  fetch: () => Promise<T>;
  /** The text shown when a request fails without a message of its own. */
  failureText: string;
  environment?: PollerEnvironment;
}

export function createSharedFeed<T>(options: SharedFeedOptions<T>): SharedFeed<T> {
  const subscribers = new Set<{ onData: DataListener<T>; onError?: ErrorListener }>();
  let last: { value: T } | undefined;
  let inFlight: Promise<void> | null = null;
  let stop: (() => void) | null = null;
  let generation = 0;

  const refresh = (): Promise<void> => {
    if (inFlight) return inFlight;
    const started = generation;
    inFlight = options
      .fetch()
      .then(
        (value) => {
          if (started !== generation) return;
          last = { value };
          subscribers.forEach((s) => s.onData(value));
        },
        (cause: unknown) => {
          if (started !== generation) return;
          const error = cause instanceof Error && cause.message ? cause : new Error(options.failureText);
          subscribers.forEach((s) => s.onError?.(error));
        },
      )
      .finally(() => {
        inFlight = null;
      });
    return inFlight;
  };

  return {
    subscribe(onData, onError) {
      const entry = { onData, onError };
      subscribers.add(entry);
      if (last) onData(last.value);
      if (!stop) {
        void refresh();
        stop = startPoller(options.cadence, () => void refresh(), options.environment);
      }
      return () => {
        if (!subscribers.delete(entry) || subscribers.size) return;
        stop?.();
        stop = null;
      };
    },
    refresh,
    getLast: () => last?.value,
    reset() {
      generation += 1;
      last = undefined;
      inFlight = null;
      stop?.();
      stop = null;
      subscribers.clear();
    },
  };
}
