// The dashboard's number and time forms, built on the shared kit's digits.
import type { Language } from '../../core';
import { ageOf, formatAge, formatFixed } from '../../ui';

export const DASH = '—';

const isNumber = (v: number | null | undefined): v is number => typeof v === 'number' && Number.isFinite(v);

const usd = (maximumFractionDigits: number) =>
  new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 0, maximumFractionDigits });
const USD_SMALL = usd(4);
const USD = usd(2);

/**
 * Dollars: "—" when missing. Compact: "$1.23M" from a million on, "$-1.50K" from a thousand on (by size; the
 * sign stays with the digits). Otherwise the currency form with at most 4 decimals below 1, else at most 2.
 */
export function formatBotMoney(value: number | null | undefined, compact = false): string {
  if (!isNumber(value)) return DASH;
  const size = Math.abs(value);
  if (compact && size >= 1_000_000) return `$${formatFixed(value / 1_000_000, 2)}M`;
  if (compact && size >= 1_000) return `$${formatFixed(value / 1_000, 2)}K`;
  return (size < 1 ? USD_SMALL : USD).format(value);
}

/** "+1.23%" for values at or above 0, "-0.50%" below, "—" when missing. */
export const formatBotPercent = (value: number | null | undefined): string =>
  isNumber(value) ? `${value >= 0 ? '+' : ''}${formatFixed(value, 2)}%` : DASH;

export const formatBotNumber = (value: number | null | undefined, decimals = 2): string => (isNumber(value) ? formatFixed(value, decimals) : DASH);

/** Green above 0, red below, muted at 0 or missing. */
export const signTone = (value: number | null | undefined): 'up' | 'down' | 'flat' => (!isNumber(value) || value === 0 ? 'flat' : value > 0 ? 'up' : 'down');

const RELATIVE = { justNowBelowMs: 0, rounding: 'floor', missing: DASH } as const;

/** "{n}s ago", "{n}m ago", "{n}h ago", "{n}d ago" in whole units; "—" when missing or unreadable. */
export const formatRelative = (time: unknown, now: number, language: Language = 'en'): string =>
  formatAge(ageOf(time, now), language, RELATIVE);

export type StatusTone = 'green' | 'amber' | 'red' | 'dim';

export function statusTone(status: string | null | undefined): StatusTone {
  if (status === 'ACTIVE') return 'green';
  if (status === 'PAUSED') return 'amber';
  if (status === 'HALTED' || status === 'LIQUIDATING') return 'red';
  return 'dim';
}
