// Whether a quote is too old to trust: only while its own market trades does an old price mean the
// feed stopped, so the check follows the asset's market on the New York clock.
import type { AssetClass } from '../../market';

export const STALE_AFTER_MS = 7_200_000;
const HOUR_MS = 3_600_000;

const nyParts = new Intl.DateTimeFormat('en-US', {
  timeZone: 'America/New_York',
  weekday: 'short',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});
const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** Weekday (0 Sunday) and minute of the day on the New York clock. */
export function newYorkClock(now: number): { day: number; minute: number } {
  const parts = Object.fromEntries(nyParts.formatToParts(new Date(now)).map((p) => [p.type, p.value]));
  return { day: WEEKDAYS.indexOf(parts.weekday), minute: Number(parts.hour) * 60 + Number(parts.minute) };
}

/** Whether the asset's market is open at `now`, judged on the New York clock. */
export function marketOpenNewYork(type: AssetClass, now: number): boolean {
  if (type === 'CRYPTO') return true;
  const { day, minute } = newYorkClock(now);
  if (type === 'STOCK') return day >= 1 && day <= 5 && minute >= 570 && minute < 960;
  if (day === 6) return false;
  if (day === 0) return minute >= 1020;
  if (day === 5) return minute < 1020;
  return true;
}

export type StaleAge = { unit: 'h' | 'd'; count: number };

/** The age to show in the stale badge, or null when the quote is fresh enough or its market is shut. */
export function staleAge(type: AssetClass, quoteTime: number | null | undefined, now: number): StaleAge | null {
  if (typeof quoteTime !== 'number' || !Number.isFinite(quoteTime) || quoteTime <= 0) return null;
  const age = now - quoteTime;
  if (age <= STALE_AFTER_MS || !marketOpenNewYork(type, now)) return null;
  const hours = Math.round(age / HOUR_MS);
  return hours >= 24 ? { unit: 'd', count: Math.round(hours / 24) } : { unit: 'h', count: hours };
}
