// The load of a wide dashboard panel: at once and then on its cadence, hidden or not (the panels
// are glanced at after coming back, so they should be current). A failure keeps the last good data
// and records why, which the footer shows as the stale mark.
import { useState } from 'react';
import { apiClient } from '../../core';
import type { Cadence } from '../refresh/cadences';
import { usePoller } from '../refresh/poller';

export interface PanelLoad<T> {
  data: T | null;
  error: string | null;
}

export const FAILED_TO_LOAD = 'Failed to load';

export function usePanelPoll<T>(path: string, validate: (body: unknown) => T, cadence: Cadence): PanelLoad<T> {
  const [state, setState] = useState<PanelLoad<T>>({ data: null, error: null });
  usePoller(
    cadence,
    () => {
      apiClient.get<unknown>(path).then(
        (body) => {
          try {
            setState({ data: validate(body), error: null });
          } catch (cause) {
            setState((s) => ({ ...s, error: cause instanceof Error && cause.message ? cause.message : FAILED_TO_LOAD }));
          }
        },
        (cause: unknown) => setState((s) => ({ ...s, error: cause instanceof Error && cause.message ? cause.message : FAILED_TO_LOAD })),
      );
    },
    { immediately: true },
  );
  return state;
}
