// The "NEW" badge: a widget shipped within the last 14 days and later than the date acknowledged.
import { readText, writeText } from '../../core';
import { WORKSPACE_KEYS } from '../storage';

export const NEW_WINDOW_MS = 14 * 24 * 60 * 60 * 1000;

export function isWidgetNew(shippedIn: string | undefined, acknowledged: string, now: number): boolean {
  if (!shippedIn || !(shippedIn > acknowledged)) return false;
  const shipped = Date.parse(`${shippedIn}T00:00:00Z`);
  return Number.isFinite(shipped) && now - shipped <= NEW_WINDOW_MS;
}

export const readAcknowledged = () => readText(WORKSPACE_KEYS.dashboardShippedSeenAt) ?? '';

/** Raises the acknowledged date to this one when it is later; it never goes down. */
export function acknowledge(date: string): string {
  const current = readAcknowledged();
  if (date > current) {
    writeText(WORKSPACE_KEYS.dashboardShippedSeenAt, date);
    return date;
  }
  return current;
}
