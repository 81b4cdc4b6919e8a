export const SINGLE_FLIGHT_FRESH_MS = 2000;

export interface SingleFlight<T> {
  fetch(force?: boolean): Promise<T>;
  reset(): void;
  subscribe(listener: (value: T) => void): () => void;
}

/**
 * Wraps a backend read so that callers share one request: a request in flight is joined, and a value
 * younger than two seconds is reused unless the caller forces a new request.
 */
export function createSingleFlight<T>(load: () => Promise<T>, now: () => number = Date.now): SingleFlight<T> {
  let inFlight: Promise<T> | null = null;
  let last: { value: T; at: number } | null = null;
  const listeners = new Set<(value: T) => void>();

  const start = (): Promise<T> => {
    const request = load().then(
      (value) => {
        last = { value, at: now() };
        for (const listener of [...listeners]) {
          try {
            listener(value);
          } catch {
            // One broken subscriber must not break the others or the caller.
          }
        }
        return value;
      },
    );
    inFlight = request;
    const clear = () => {
      if (inFlight === request) inFlight = null;
    };
    request.then(clear, clear);
    return request;
  };

  return {
    fetch(force = false) {
      if (force) return start();
      if (inFlight) return inFlight;
      if (last && now() - last.at < SINGLE_FLIGHT_FRESH_MS) return Promise.resolve(last.value);
      return start();
    },
    reset() {
      last = null;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
