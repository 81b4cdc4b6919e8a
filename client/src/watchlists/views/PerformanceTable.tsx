// The performance table under the rows: 5-day, 1-month and 6-month change of the first ten
// symbols, loaded once per set of symbols from a year of daily bars.
import { useEffect, useMemo, useState } from 'react';
import { say, useLanguage } from '../../core';
import { marketData } from '../../market';
import { MISSING, formatFixed } from '../../ui';
import { changeOverDays, PERF_DAYS, PERF_LIMIT, perfKey } from '../model/performance';
import type { WatchAsset } from '../model/types';
import { WL_TEXT as T } from '../texts';
import { openAsset } from './actions';

type Changes = Record<string, Array<number | null>>;

function PerfCell({ value }: { value: number | null | undefined }) {
  return typeof value === 'number' && Number.isFinite(value) ? (
    <td className={value >= 0 ? 'wl-up' : 'wl-down'}>{`${value >= 0 ? '+' : ''}${formatFixed(value, 1)}%`}</td>
  ) : (
    <td className="wl-flat">{MISSING}</td>
  );
}

export function PerformanceTable({ assets }: { assets: readonly WatchAsset[] }) {
  const language = useLanguage();
  const firstTen = useMemo(() => assets.slice(0, PERF_LIMIT), [assets]);
  const key = perfKey(firstTen.map((a) => a.symbol));
  const [loaded, setLoaded] = useState<{ key: string; changes: Changes } | null>(null);

  useEffect(() => {
    let live = true;
    void Promise.all(
      firstTen.map(async (asset) => {
        try {
          const bars = await marketData.fetchBars(asset.symbol, asset.type, '1Y');
          return [asset.symbol, PERF_DAYS.map((days) => changeOverDays(bars, days))] as const;
        } catch {
          return [asset.symbol, PERF_DAYS.map(() => null)] as const;
        }
      }),
    ).then((entries) => {
      if (live) setLoaded({ key, changes: Object.fromEntries(entries) });
    });
    return () => {
      live = false;
    };
    // Loads again only when the set of symbols changes, not when prices move.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  if (!loaded || loaded.key !== key) return <div className="wl-muted wl-perf__loading">{say(T.perf.loading, undefined, language)}</div>;
  return (
    <table className="wl-perf" data-testid="wl-perf">
      <thead>
        <tr>
          <th>{say(T.perf.sym, undefined, language)}</th>
          <th>{say(T.perf.price, undefined, language)}</th>
          <th>1D</th>
          <th>5D</th>
          <th>1M</th>
          <th>6M</th>
        </tr>
      </thead>
      <tbody>
        {firstTen.map((asset) => (
          <tr key={asset.symbol} onClick={() => openAsset(asset)}>
            <td>{asset.symbol}</td>
            <td>{typeof asset.price === 'number' ? formatFixed(asset.price, asset.type === 'FOREX' ? 4 : 2) : MISSING}</td>
            <PerfCell value={asset.changePercent} />
            {(loaded.changes[asset.symbol] ?? PERF_DAYS.map(() => null)).map((value, i) => (
              <PerfCell key={PERF_DAYS[i]} value={value} />
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
