// The update-time texts: the clock form, the age form, and the freshness colour of an update time.
import { formatAge, formatClock, type AgeStyle } from '../../ui';
import type { Language } from '../../core';

export const FRESH_MS = 120_000;
export const STALE_MS = 900_000;
export const STAMP_EVERY_MS = 30_000;

const AGE_STYLE: AgeStyle = { justNowBelowMs: 5000 };

export type Freshness = 'fresh' | 'ageing' | 'stale';

export function freshnessOf(time: number, now: number): Freshness {
  const age = now - time;
  if (age < FRESH_MS) return 'fresh';
  if (age < STALE_MS) return 'ageing';
  return 'stale';
}

export const FRESHNESS_COLOURS: Record<Freshness, string> = { fresh: '#22c55e', ageing: '#6b7280', stale: '#ef4444' };

export const clockText = (time: number | null | undefined) => (typeof time === 'number' ? formatClock(time) : '--');

export const ageText = (time: number, now: number, language: Language) => formatAge(now - time, language, AGE_STYLE);
