// Ages ("5m ago") and clock and date forms. The views that show an age differ in details (rounding,
// a "just now" window, the largest unit), so each passes its own AgeStyle; the words and the
// arithmetic stay here.
import { pick, type Language } from '../../core';
import { MISSING } from './numbers';
import { FORMAT_TEXT } from './texts';

export type AgeUnit = 's' | 'm' | 'h' | 'd';

export interface AgeStyle {
  /** Ages below this many milliseconds read "just now"; 0 (the default is 5000) turns that off. */
  justNowBelowMs?: number;
  /** "Just now" with a capital, for texts that begin a line. */
  capitalJustNow?: boolean;
  /** The smallest unit written; with "m", ages under a minute count in minutes. */
  smallest?: 's' | 'm';
  /** The largest unit written; older ages count in it ("90m ago" with "m"). */
  largest?: AgeUnit;
  /** How a count is taken from the age: rounded (the default) or whole units only. */
  rounding?: 'round' | 'floor';
  /** Never write a count below 1. */
  atLeastOne?: boolean;
  /** Shown for a missing or unreadable time; "--" by default. */
  missing?: string;
}

const NUMERIC_TEXT = /^-?\d+(\.\d+)?$/;
const UNIT_MS: Record<AgeUnit, number> = { s: 1000, m: 60_000, h: 3_600_000, d: 86_400_000 };
const ORDER: readonly AgeUnit[] = ['s', 'm', 'h', 'd'];
const UNIT_TEXT = {
  s: FORMAT_TEXT.secondsAgo,
  m: FORMAT_TEXT.minutesAgo,
  h: FORMAT_TEXT.hoursAgo,
  d: FORMAT_TEXT.daysAgo,
} as const;

export type AgeParts = { kind: 'justNow' } | { kind: 'unit'; unit: AgeUnit; count: number };

/** The count and unit of an age in milliseconds; ages below 0 count as 0. */
export function ageParts(ageMs: number, style: AgeStyle = {}): AgeParts {
  const age = Math.max(0, ageMs);
  if (age < (style.justNowBelowMs ?? 5000)) return { kind: 'justNow' };
  const first = ORDER.indexOf(style.smallest ?? 's');
  const last = ORDER.indexOf(style.largest ?? 'd');
  let unit = ORDER[last];
  for (let i = first; i < last; i++) {
    if (age < UNIT_MS[ORDER[i + 1]]) {
      unit = ORDER[i];
      break;
    }
  }
  const exact = age / UNIT_MS[unit];
  const counted = style.rounding === 'floor' ? Math.floor(exact) : Math.round(exact);
  return { kind: 'unit', unit, count: style.atLeastOne ? Math.max(1, counted) : counted };
}

/** An age as a person reads it: "just now", "12s ago", "5m ago", "3h ago", "2d ago" (or the Spanish twins). */
export function formatAge(ageMs: number | null | undefined, language: Language, style: AgeStyle = {}): string {
  if (typeof ageMs !== 'number' || !Number.isFinite(ageMs)) return style.missing ?? MISSING;
  const parts = ageParts(ageMs, style);
  if (parts.kind === 'justNow') return pick(style.capitalJustNow ? FORMAT_TEXT.justNowCapital : FORMAT_TEXT.justNow, language);
  return pick(UNIT_TEXT[parts.unit], language).replace('{n}', String(parts.count));
}

/**
 * Milliseconds since the epoch from a time as the backend and storage hold it: a number (above 10^12
 * milliseconds, else seconds), a numeric text, or a date text. Null when unreadable.
 */
export function toEpochMs(time: unknown): number | null {
  if (time instanceof Date) return Number.isNaN(time.getTime()) ? null : time.getTime();
  let value: unknown = time;
  if (typeof value === 'string') {
    const text = value.trim();
    if (!NUMERIC_TEXT.test(text)) {
      const parsed = text ? Date.parse(text) : NaN;
      return Number.isNaN(parsed) ? null : parsed;
    }
    value = Number(text);
  }
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  return Math.abs(value) > 1e12 ? value : value * 1000;
}

/** The age of a time at `now`, as formatAge takes it; null when the time is unreadable. */
export function ageOf(time: unknown, now: number = Date.now()): number | null {
  const at = toEpochMs(time);
  return at === null ? null : now - at;
}

const dateFormats = new Map<string, Intl.DateTimeFormat>();
function dateFormat(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale}|${JSON.stringify(options)}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, options);
    dateFormats.set(key, format);
  }
  return format;
}

/**
 * Clock form: 24-hour "HH:MM:SS" in local time, followed by the local time-zone abbreviation when the
 * system has one; "--" without a time.
 */
export function formatClock(time: unknown, options: { zone?: boolean; missing?: string } = {}): string {
  const at = toEpochMs(time);
  if (at === null) return options.missing ?? MISSING;
  const parts = dateFormat('en-US', {
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
    ...(options.zone === false ? {} : { timeZoneName: 'short' }),
  }).formatToParts(at);
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((p) => p.type === type)?.value ?? '';
  const clock = `${part('hour')}:${part('minute')}:${part('second')}`;
  const zone = part('timeZoneName');
  return zone ? `${clock} ${zone}` : clock;
}

/** Hours and minutes on a 12-hour clock in local time: "07:04 AM". */
export function formatShortTime(time: unknown, options: { missing?: string } = {}): string {
  const at = toEpochMs(time);
  if (at === null) return options.missing ?? MISSING;
  return dateFormat('en-US', { hour: '2-digit', minute: '2-digit', hour12: true }).format(at);
}

/** Abbreviated month and day (and year on request) in US English: "Mar 5", "Mar 5, 2024". */
export function formatShortDate(time: unknown, options: { year?: boolean; missing?: string } = {}): string {
  const at = toEpochMs(time);
  if (at === null) return options.missing ?? MISSING;
  return dateFormat('en-US', { month: 'short', day: 'numeric', ...(options.year ? { year: 'numeric' } : {}) }).format(at);
}
