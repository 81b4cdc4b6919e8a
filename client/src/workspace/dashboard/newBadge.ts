// The "NEW" badge: a widget shipped within the last 14 days and later than the date acknowledged.
import { KEYS, readText, writeText } from '../../core';

export const NEW_WINDOW_MS = 14 * 24 * 60 * 60 * 1000;

export function isWidgetNew(shippedIn: string | undefined, acknowledged: string, now: number): boolean {
  if (!shippedIn || !(shippedIn > acknowledged)) return false;
  const shipped = Date.parse(`${shippedIn}T00:00:00Z`);
  return Number.isFinite(shipped) && now - shipped <= NEW_WINDOW_MS;
}

export const readAcknowledged = () => readText(KEYS.dashboardShippedSeenAt) ?? '';

/** Raises the acknowledged date to this one when it is later; it never goes down. */
export function acknowledge(date: string): string {
  const current = readAcknowledged();
  if (date > current) {
    writeText(KEYS.dashboardShippedSeenAt, date);
    return date;
  }
  return current;
}
