// The performance and benchmark series as the charts draw them: one point per calendar day, and the
// portfolio's benchmark line cleaned of the spikes a deposit-driven value jump leaves in it.
import type { BenchmarkEntry, PerformancePoint } from './types';

export interface DayPoint {
  /** "YYYY-MM-DD". */
  day: string;
  value: number;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The calendar day of a time: "YYYY-MM-DD" text as it stands, anything else parsed and taken as its UTC day. */
export function calendarDay(time: unknown): string | null {
  if (typeof time === 'string' && DAY.test(time)) return time;
  if (typeof time !== 'string' && typeof time !== 'number') return null;
  const at = new Date(time);
  return Number.isNaN(at.getTime()) ? null : at.toISOString().slice(0, 10);
}

const finite = (value: unknown): number | null => {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(n) ? n : null;
};

/** One point per day, the later point of a day replacing the earlier, sorted by day; unreadable points dropped. */
export function byCalendarDay(points: readonly { time: unknown; value: unknown }[]): DayPoint[] {
  const days = new Map<string, number>();
  for (const point of points) {
    const day = calendarDay(point.time);
    const value = finite(point.value);
    if (day === null || value === null) continue;
    days.delete(day);
    days.set(day, value);
  }
  return [...days.entries()].map(([day, value]) => ({ day, value })).sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0));
}

export const performanceSeries = (points: readonly PerformancePoint[]): DayPoint[] =>
  byCalendarDay(points.map((p) => ({ time: p.timestamp, value: p.value })));

/**
 * Drops spikes from a line indexed to 100. When enough points lie in the plausible 70–140 band, only
 * those stay; otherwise an inner point goes when its neighbours agree (within 20 % of their mean) and
 * it sits more than 20 % away from that mean.
 */
export function cleanSpikes(points: readonly DayPoint[]): DayPoint[] {
  if (points.length < 3) return [...points];
  const inBand = points.filter((p) => p.value >= 70 && p.value <= 140);
  if (inBand.length >= Math.max(3, points.length / 2)) return inBand;
  const kept: DayPoint[] = [points[0]];
  for (let i = 1; i < points.length - 1; i++) {
    const before = points[i - 1].value;
    const after = points[i + 1].value;
    const mean = (before + after) / 2;
    const spike = mean > 0 && Math.abs(before - after) < 0.2 * mean && Math.abs(points[i].value - mean) > 0.2 * mean;
    if (!spike) kept.push(points[i]);
  }
  kept.push(points[points.length - 1]);
  return kept;
}

export interface BenchmarkLines {
  portfolio: DayPoint[];
  benchmark: DayPoint[];
  /** Last portfolio return minus last benchmark return, rounded to two decimals. */
  difference: number | null;
}

export function benchmarkLines(entries: readonly BenchmarkEntry[]): BenchmarkLines {
  const portfolio = cleanSpikes(byCalendarDay(entries.map((e) => ({ time: e.date, value: e.portfolioReturn }))));
  const benchmark = byCalendarDay(entries.map((e) => ({ time: e.date, value: e.benchmarkReturn })));
  const last = entries[entries.length - 1];
  const difference = last ? Math.round((last.portfolioReturn - last.benchmarkReturn) * 100) / 100 : null;
  return { portfolio, benchmark, difference };
}
