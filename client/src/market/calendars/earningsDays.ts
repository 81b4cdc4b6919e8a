// The earnings widget's day groups: within a day, reports with an estimate first, then by session
// (before the open, after the close, unknown), then by symbol; a day shows a bounded number of rows.
import { timeRank, type EarningsReport } from '../earnings/earningsLogic';

export const DAY_LIMIT = 25;
export const TODAY_LIMIT = 80;

export function orderDay(rows: EarningsReport[]): EarningsReport[] {
  return [...rows].sort(
    (a, b) =>
      Number(a.epsEstimate === null) - Number(b.epsEstimate === null) || timeRank(a.time) - timeRank(b.time) || a.symbol.localeCompare(b.symbol),
  );
}

/** Reports per date in date order, each day ordered and cut to `limit` with the number left out. */
export function dayGroups(rows: EarningsReport[], limit: number): Array<{ date: string; rows: EarningsReport[]; more: number; total: number }> {
  const byDate = new Map<string, EarningsReport[]>();
  for (const r of rows) byDate.set(r.date, [...(byDate.get(r.date) ?? []), r]);
  return [...byDate.entries()]
    .sort(([a], [b]) => a.localeCompare(b))
    .map(([date, list]) => {
      const ordered = orderDay(list);
      return { date, rows: ordered.slice(0, limit), more: Math.max(0, ordered.length - limit), total: ordered.length };
    });
}

/** Actual minus estimate, when both are known. */
export const surprise = (r: Pick<EarningsReport, 'epsActual' | 'epsEstimate'>): number | null =>
  r.epsActual !== null && r.epsEstimate !== null ? r.epsActual - r.epsEstimate : null;
