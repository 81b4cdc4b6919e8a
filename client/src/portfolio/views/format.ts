// Display forms shared by the portfolio views.
import { say, type Language } from '../../core';
import { formatFixed, formatSignedPercent } from '../../ui';
import type { HoldingAge } from '../model/holdingsTable';
import { PF_TEXT as T } from '../texts';

export const percent = (value: number, decimals = 1) => `${formatFixed(value, decimals)}%`;
export { formatSignedPercent as signedPercent };

export function ageText(age: HoldingAge | null, language: Language): string {
  if (!age) return '';
  if (age.kind === 'years') return say(T.table.ageYears, { y: age.years, m: age.months }, language);
  if (age.kind === 'months') return say(T.table.ageMonths, { m: age.months, d: age.days }, language);
  return say(T.table.ageDays, { d: age.days }, language);
}

const pad = (n: number) => String(n).padStart(2, '0');

/** "M/d/yy" of a date's calendar day. */
export function shortDate(text: string): string {
  const day = /^\d{4}-\d{2}-\d{2}/.exec(text)?.[0];
  if (day) {
    const [y, m, d] = day.split('-').map(Number);
    return `${m}/${d}/${pad(y % 100)}`;
  }
  return text;
}

const LONG = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric', timeZone: 'UTC' });

/** "MMM d, yyyy" of a date's calendar day. */
export function longDate(text: string): string {
  const day = /^\d{4}-\d{2}-\d{2}/.exec(text)?.[0];
  return day ? LONG.format(new Date(`${day}T00:00:00Z`)) : text;
}
