// The load of a calendar widget that asks its own endpoint: once at mount and again on its refresh
// button. An answer that arrives after a newer request started, or after the widget left, is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core';

export interface SelfLoad<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
  reload(): void;
}

export function useSelfLoad<T>(path: string, read: (body: unknown) => T, failureText: string): SelfLoad<T> {
  const [state, setState] = useState<{ data: T | null; error: string | null; loading: boolean }>({ data: null, error: null, loading: true });
  const sequence = useRef(0);
  const readRef = useRef(read);
  readRef.current = read;

  const reload = useCallback(() => {
    const mine = ++sequence.current;
    setState((s) => ({ ...s, loading: true }));
    apiClient.get<unknown>(path).then(
      (body) => {
        if (mine !== sequence.current) return;
        try {
          setState({ data: readRef.current(body), error: null, loading: false });
        } catch (cause) {
          setState((s) => ({ ...s, error: cause instanceof Error && cause.message ? cause.message : failureText, loading: false }));
        }
      },
      () => {
        if (mine === sequence.current) setState((s) => ({ ...s, error: failureText, loading: false }));
      },
    );
  }, [path, failureText]);

  useEffect(() => {
    reload();
    return () => {
      sequence.current += 1;
    };
  }, [reload]);

  return { ...state, reload };
}
