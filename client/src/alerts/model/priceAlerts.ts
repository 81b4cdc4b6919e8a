// Price alert texts and groupings, apart from the views.
import { say, type Language } from '../../core';
import { ALERT_TEXT as T } from '../texts';
import type { PriceAlert } from './types';

const UP = new Set(['ABOVE', 'CHANGE_PCT_ABOVE']);

/** The condition as the list shows it, with the threshold exactly as the backend sent it. */
export function conditionText(alert: PriceAlert, language: Language): string {
  const pattern = T.price.condition[alert.condition] ?? T.price.condition.ABOVE;
  return say(pattern, { t: String(alert.threshold) }, language);
}

export const isUpward = (alert: PriceAlert) => UP.has(alert.condition);

export function priceNotification(alert: PriceAlert, language: Language = 'en'): { title: string; body: string } {
  const values = { symbol: alert.symbol, t: String(alert.threshold) };
  const title = say(isUpward(alert) ? T.price.notifyUp : T.price.notifyDown, values, language);
  const bodies = { ABOVE: T.price.bodyAbove, BELOW: T.price.bodyBelow, CHANGE_PCT_ABOVE: T.price.bodyUp, CHANGE_PCT_BELOW: T.price.bodyDown };
  const note = alert.note?.trim();
  return { title, body: note || say(bodies[alert.condition] ?? T.price.bodyBelow, values, language) };
}

/** For each symbol with two or more alerts, the id of its first alert and the count: that row carries "Cancel all". */
export function bulkRows(alerts: readonly PriceAlert[]): Map<string, number> {
  const counts = new Map<string, number>();
  const first = new Map<string, string>();
  for (const a of alerts) {
    counts.set(a.symbol, (counts.get(a.symbol) ?? 0) + 1);
    if (!first.has(a.symbol)) first.set(a.symbol, a.id);
  }
  const rows = new Map<string, number>();
  for (const [symbol, id] of first) if ((counts.get(symbol) ?? 0) >= 2) rows.set(id, counts.get(symbol)!);
  return rows;
}
