// A record asked for one set of parameters (a symbol, a period, a person). Only the answer for the
// parameters asked last is kept, and a failed request leaves the last good record in place.
import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core';

export interface RecordLoad<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
  retry(): void;
}

/** `path` is null, or throws, when the parameters cannot make a request. */
export function useRecord<T>(makePath: () => string | null, deps: readonly unknown[], read: (body: unknown) => T): RecordLoad<T> {
  const [state, setState] = useState<{ data: T | null; error: string | null; loading: boolean }>({ data: null, error: null, loading: false });
  const [attempt, setAttempt] = useState(0);
  const readRef = useRef(read);
  readRef.current = read;
  const makeRef = useRef(makePath);
  makeRef.current = makePath;

  useEffect(() => {
    let current = true;
    let path: string | null;
    try {
      path = makeRef.current();
    } catch (cause) {
      setState((s) => ({ ...s, error: cause instanceof Error ? cause.message : String(cause), loading: false }));
      return;
    }
    if (!path) return;
    setState((s) => ({ ...s, loading: true }));
    apiClient.get<unknown>(path).then(
      (body) => {
        if (!current) return;
        try {
          setState({ data: readRef.current(body), error: null, loading: false });
        } catch (cause) {
          setState((s) => ({ ...s, error: cause instanceof Error ? cause.message : String(cause), loading: false }));
        }
      },
      (cause: unknown) => current && setState((s) => ({ ...s, error: cause instanceof Error && cause.message ? cause.message : 'Failed to load', loading: false })),
    );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [...deps, attempt]);

  const retry = useCallback(() => setAttempt((a) => a + 1), []);
  return { ...state, retry };
}
