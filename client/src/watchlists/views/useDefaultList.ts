// The user's default list for the dashboard widgets, through the shared cached read.
import { useCallback, useEffect, useState } from 'react';
import { groupFromBackend } from '../model/groups';
import type { WatchAsset } from '../model/types';
import { watchlistApi } from '../state/useAssetStore';

export type DefaultList = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; items: WatchAsset[] };

export function useDefaultList(enabled = true): { list: DefaultList; reload(force?: boolean): void } {
  const [list, setList] = useState<DefaultList>({ status: 'loading' });
  const [round, setRound] = useState({ n: 0, force: false });
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    watchlistApi
      .defaultList(round.force)
      .then((answer) => {
        if (live) setList({ status: 'ready', items: groupFromBackend(answer)?.symbols ?? [] });
      })
      .catch(() => {
        if (live) setList({ status: 'failed' });
      });
    return () => {
      live = false;
    };
  }, [enabled, round]);
  const reload = useCallback((force = true) => {
    setList({ status: 'loading' });
    setRound((r) => ({ n: r.n + 1, force }));
  }, []);
  return { list, reload };
}
