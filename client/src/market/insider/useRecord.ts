// A record asked for one set of parameters (a symbol, a period, a person). Only the answer for the
// parameters asked last is kept. A failed retry of the same request leaves the last good record in
// place; new parameters drop the old record at once, so one symbol's figures never stand under another.
import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient, isApiError } from '../../core';

export interface RecordLoad<T> {
  data: T | null;
  error: string | null;
  /** The backend's status when it refused the request (a bad symbol, say), else null. */
  refusedWith: number | null;
  loading: boolean;
  retry(): void;
}

/** `path` is null, or throws, when the parameters cannot make a request. */
export function useRecord<T>(makePath: () => string | null, deps: readonly unknown[], read: (body: unknown) => T): RecordLoad<T> {
  const [state, setState] = useState<Omit<RecordLoad<T>, 'retry'>>({ data: null, error: null, refusedWith: null, loading: false });
  const [attempt, setAttempt] = useState(0);
  const readRef = useRef(read);
  readRef.current = read;
  const makeRef = useRef(makePath);
  makeRef.current = makePath;
  const lastPath = useRef<string | null>(null);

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
    const samePath = path === lastPath.current;
    lastPath.current = path;
    setState((s) => (samePath ? { ...s, loading: true } : { data: null, error: null, refusedWith: null, loading: true }));
    apiClient.get<unknown>(path).then(
      (body) => {
        if (!current) return;
        try {
          setState({ data: readRef.current(body), error: null, refusedWith: null, loading: false });
        } catch (cause) {
          setState((s) => ({ ...s, error: cause instanceof Error ? cause.message : String(cause), loading: false }));
        }
      },
      (cause: unknown) =>
        current &&
        setState((s) => ({
          ...s,
          error: cause instanceof Error && cause.message ? cause.message : 'Failed to load',
          refusedWith: isApiError(cause) && cause.status >= 400 && cause.status < 500 ? cause.status : null,
          loading: false,
        })),
    );
    return () => {
      current = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [...deps, attempt]);

  const retry = useCallback(() => setAttempt((a) => a + 1), []);
  return { ...state, retry };
}
