// The performance table's arithmetic: change over N days from daily bars, and the key that says
// when the table must load again.
import type { Bar } from '../../market';

export const PERF_DAYS = [5, 30, 180] as const;
export const PERF_LIMIT = 10;

/**
 * Change in percent over the last `days`: from the open of the first bar at or after the cutoff
 * (the first bar when none) to the last close. None with fewer than two bars or a base of 0 or less.
 */
export function changeOverDays(bars: readonly Bar[], days: number): number | null {
  if (bars.length < 2) return null;
  const sorted = [...bars].sort((a, b) => a.time - b.time);
  const last = sorted[sorted.length - 1];
  const cutoff = last.time - days * 86_400;
  const base = (sorted.find((bar) => bar.time >= cutoff) ?? sorted[0]).open;
  if (!(base > 0)) return null;
  return ((last.close - base) / base) * 100;
}

/** The table loads once per distinct set of symbols, whatever their order. */
export const perfKey = (symbols: readonly string[]) => [...symbols].sort().join(',');
