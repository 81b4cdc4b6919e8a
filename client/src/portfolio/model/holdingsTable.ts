// Ordering of the holdings table, the holding ages and which figures the Return column shows.
import { holdingValue } from './headline';
import type { Holding } from './types';

export type SortColumn = 'symbol' | 'currentPrice' | 'avgCost' | 'marketValue' | 'return' | 'weight' | 'dayChangePercent';
export type SortDirection = 'asc' | 'desc';

const KEYS: Record<SortColumn, (h: Holding) => number | string> = {
  symbol: (h) => h.symbol,
  currentPrice: (h) => h.currentPrice ?? 0,
  avgCost: (h) => h.avgCost ?? 0,
  marketValue: holdingValue,
  return: (h) => h.unrealizedPLPercent ?? 0,
  // A weight is the value over one shared total, so it orders exactly like the value.
  weight: holdingValue,
  dayChangePercent: (h) => h.dayChangePercent ?? 0,
};

/** A new list in the given order; equal keys keep their order from the backend. */
export function sortHoldings(holdings: readonly Holding[], column: SortColumn, direction: SortDirection): Holding[] {
  const key = KEYS[column];
  const sign = direction === 'asc' ? 1 : -1;
  return holdings
    .map((h, index) => ({ h, index, k: key(h) }))
    .sort((a, b) => {
      const order = typeof a.k === 'string' || typeof b.k === 'string' ? String(a.k).localeCompare(String(b.k)) : a.k - b.k;
      return order !== 0 ? sign * order : a.index - b.index;
    })
    .map((entry) => entry.h);
}

/** The same column flips desc → asc → desc; another column starts at desc. */
export function nextSort(current: { column: SortColumn; direction: SortDirection }, column: SortColumn): { column: SortColumn; direction: SortDirection } {
  if (current.column === column) return { column, direction: current.direction === 'desc' ? 'asc' : 'desc' };
  return { column, direction: 'desc' };
}

export type HoldingAge = { kind: 'years'; years: number; months: number } | { kind: 'months'; months: number; days: number } | { kind: 'days'; days: number };

/** The calendar date of an ISO date or date-time, as local year, month (0-based) and day. */
function calendarDay(time: string | Date): { y: number; m: number; d: number } | null {
  if (typeof time === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(time.slice(0, 10)) && time.length === 10) {
    const [y, m, d] = time.split('-').map(Number);
    return { y, m: m - 1, d };
  }
  const at = time instanceof Date ? time : new Date(time);
  if (Number.isNaN(at.getTime())) return null;
  return { y: at.getFullYear(), m: at.getMonth(), d: at.getDate() };
}

const DAY_MS = 86_400_000;

/**
 * How long a holding has been held: whole years and months after a year, whole months and days
 * (modulo 30) after a month, else whole days; never below 0. Null for an unreadable date.
 */
export function holdingAge(since: string, now: Date = new Date()): HoldingAge | null {
  const from = calendarDay(since);
  const to = calendarDay(now);
  if (!from || !to) return null;
  let months = (to.y - from.y) * 12 + (to.m - from.m);
  if (to.d < from.d) months -= 1;
  const days = Math.max(0, Math.round((Date.UTC(to.y, to.m, to.d) - Date.UTC(from.y, from.m, from.d)) / DAY_MS));
  if (months >= 12) return { kind: 'years', years: Math.floor(months / 12), months: months % 12 };
  if (months >= 1) return { kind: 'months', months, days: days % 30 };
  return { kind: 'days', days };
}

/** The Return column shows the holding's own return only when it has a cost and a first purchase date; else today's. */
export function showsOwnReturn(h: Holding): boolean {
  return (h.avgCost ?? 0) > 0 && Boolean(h.firstBuyDate);
}
