// One shared sector heatmap per market: the first view of a market fetches at once and starts a
// 30 s timer (skipped while hidden); later views join the data, the timer and any request in
// flight; the last view to leave stops the timer and drops the entry.
import { useEffect, useState } from 'react';
import { apiClient } from '../../core';
import { withQuery } from '../../ui';
import { CADENCES } from '../refresh/cadences';
import { startPoller, browserEnvironment, type PollerEnvironment } from '../refresh/poller';
import { parseHeatmap, type HeatmapPayload } from './payload';

export interface HeatmapSnapshot {
  data: HeatmapPayload | null;
  error: string | null;
  loading: boolean;
}

interface Entry extends HeatmapSnapshot {
  listeners: Set<(s: HeatmapSnapshot) => void>;
  users: number;
  inFlight: Promise<void> | null;
  stop: (() => void) | null;
}

export interface SharedHeatmapDeps {
  get(path: string): Promise<unknown>;
  poller: PollerEnvironment;
}

export function createSectorHeatmapShare(deps: SharedHeatmapDeps) {
  const entries = new Map<string, Entry>();

  const notify = (entry: Entry) => {
    const snapshot = { data: entry.data, error: entry.error, loading: entry.loading };
    entry.listeners.forEach((l) => l(snapshot));
  };

  const load = (market: string, entry: Entry): Promise<void> => {
    if (entry.inFlight) return entry.inFlight;
    entry.loading = true;
    notify(entry);
    entry.inFlight = deps
      .get(withQuery('/heatmap/sector', { market }))
      .then(parseHeatmap)
      .then(
        (data) => {
          entry.data = data;
          entry.error = null;
        },
        (error: unknown) => {
          entry.error = error instanceof Error && error.message ? error.message : 'Failed to load';
        },
      )
      .finally(() => {
        entry.loading = false;
        entry.inFlight = null;
        notify(entry);
      });
    return entry.inFlight;
  };

  return {
    /** Joins a market's entry; the returned function leaves it. */
    join(market: string, listener: (s: HeatmapSnapshot) => void): () => void {
      let entry = entries.get(market);
      if (!entry) {
        const created: Entry = { data: null, error: null, loading: false, listeners: new Set(), users: 0, inFlight: null, stop: null };
        entries.set(market, created);
        entry = created;
        void load(market, created);
        created.stop = startPoller(CADENCES.sectorHeatmap, () => void load(market, created), deps.poller);
      }
      const joined = entry;
      joined.users += 1;
      joined.listeners.add(listener);
      listener({ data: joined.data, error: joined.error, loading: joined.loading });
      let left = false;
      return () => {
        if (left) return;
        left = true;
        joined.listeners.delete(listener);
        joined.users -= 1;
        if (joined.users === 0) {
          joined.stop?.();
          if (entries.get(market) === joined) entries.delete(market);
        }
      };
    },
    size: () => entries.size,
  };
}

const share = createSectorHeatmapShare({ get: (path) => apiClient.get(path), poller: browserEnvironment });

export function useSectorHeatmap(market: string): HeatmapSnapshot {
  const [snapshot, setSnapshot] = useState<HeatmapSnapshot>({ data: null, error: null, loading: true });
  useEffect(() => share.join(market, setSnapshot), [market]);
  return snapshot;
}
