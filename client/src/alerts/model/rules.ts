// Pure rule-list arithmetic: the drawer's order, the merge of a triggered poll, the widget's list.
import type { AlertRule } from './types';

const STATUS_RANK: Record<string, number> = { TRIGGERED: 0, ACTIVE: 1, PAUSED: 2, ARCHIVED: 3 };

/** Unread first, then triggered, active, paused, archived; newest first within each. */
export function drawerOrder(rules: readonly AlertRule[], unread: ReadonlySet<string>): AlertRule[] {
  const rank = (r: AlertRule) => STATUS_RANK[r.status] ?? 4;
  return [...rules].sort(
    (a, b) =>
      Number(unread.has(b.id)) - Number(unread.has(a.id)) ||
      rank(a) - rank(b) ||
      (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0),
  );
}

export interface PollMerge {
  rules: AlertRule[];
  fresh: AlertRule[];
}

/**
 * A triggered rule is new unless the list already holds it as triggered, so a rule re-armed and
 * fired again is announced again. Held order stays; unknown rules go to the end.
 */
export function mergeTriggered(held: readonly AlertRule[], triggered: readonly AlertRule[]): PollMerge {
  const heldById = new Map(held.map((r) => [r.id, r]));
  const fresh = triggered.filter((r) => heldById.get(r.id)?.status !== 'TRIGGERED');
  const incoming = new Map(triggered.map((r) => [r.id, r]));
  const merged = held.map((r) => incoming.get(r.id) ?? r);
  for (const r of triggered) if (!heldById.has(r.id)) merged.push(r);
  return { rules: merged.filter((r) => r.status !== 'ARCHIVED'), fresh };
}

/** Puts one rule back as it was (or removes it when it did not exist), leaving every other rule as it is now. */
export function restoreRule(now: readonly AlertRule[], before: readonly AlertRule[], id: string): AlertRule[] {
  const old = before.find((r) => r.id === id);
  const at = before.findIndex((r) => r.id === id);
  const without = now.filter((r) => r.id !== id);
  if (!old) return without;
  const next = [...without];
  next.splice(Math.min(at, next.length), 0, old);
  return next;
}

/**
 * Rules fired after the cutoff, newest first (ties by id). A rule with an unreadable time still
 * counts, since it did fire; a rule never fired does not.
 */
export function firedSince(rules: readonly AlertRule[], cutoffMs: number): AlertRule[] {
  const at = (r: AlertRule) => {
    const t = Date.parse(r.triggeredAt ?? '');
    return Number.isNaN(t) ? Number.POSITIVE_INFINITY : t;
  };
  return rules
    .filter((r) => r.status === 'TRIGGERED' && r.triggeredAt && at(r) > cutoffMs)
    .sort((a, b) => at(b) - at(a) || (a.id < b.id ? 1 : a.id > b.id ? -1 : 0));
}

/** The previous launch, else midnight UTC of today. */
export function widgetCutoff(previousLaunch: string | null, now: number): number {
  const t = Date.parse(previousLaunch ?? '');
  if (!Number.isNaN(t)) return t;
  const d = new Date(now);
  return Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate());
}

export type AgeText = { unit: 'm' | 'h' | 'd'; n: number } | null;

/** Minutes under an hour (at least 1), hours under a day, else days; null without a valid time. */
export function widgetAge(time: string | null, now: number): AgeText {
  const t = Date.parse(time ?? '');
  if (Number.isNaN(t)) return null;
  const minutes = Math.max(0, now - t) / 60_000;
  if (minutes < 60) return { unit: 'm', n: Math.max(1, Math.round(minutes)) };
  if (minutes < 24 * 60) return { unit: 'h', n: Math.round(minutes / 60) };
  return { unit: 'd', n: Math.round(minutes / (24 * 60)) };
}
