// The number forms every view shares. Numbers keep US English grouping whatever the interface
// language, so a figure reads the same next to a chart, in a table and in a copied answer; a view
// that must follow the reader's locale passes `language` explicitly.
import type { Language } from '../../core';

/** What a view shows where a number is missing or unreadable. */
export const MISSING = '--';

export type AssetClassName = 'STOCK' | 'CRYPTO' | 'FOREX' | 'COMMODITY';

export interface NumberOptions {
  /** Replaces the "--" shown for a missing value (some views use "—"). */
  missing?: string;
  /** Groups digits the way this language does instead of US English. */
  language?: Language;
}

type Maybe = number | null | undefined;

const isNumber = (value: Maybe): value is number => typeof value === 'number' && Number.isFinite(value);

const LOCALES: Record<Language, string> = { en: 'en-US', es: 'es-ES' };

// Intl formatters are costly to build and views format thousands of cells, so each shape is built once.
const formatters = new Map<string, Intl.NumberFormat>();
function numberFormat(locale: string, options: Intl.NumberFormatOptions): Intl.NumberFormat {
  const key = `${locale}|${JSON.stringify(options)}`;
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.NumberFormat(locale, options);
    formatters.set(key, format);
  }
  return format;
}

const localeOf = (options?: NumberOptions) => LOCALES[options?.language ?? 'en'];

/** A number with exactly `decimals` fraction digits and digit grouping: 1234.5 → "1,234.50". */
export function formatFixed(value: Maybe, decimals = 2, options?: NumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  const digits = Math.min(20, Math.max(0, Math.trunc(decimals)));
  return numberFormat(localeOf(options), { minimumFractionDigits: digits, maximumFractionDigits: digits }).format(value);
}

/** A number with digit grouping and no more fraction digits than it needs (at most 3). */
export function formatGrouped(value: Maybe, options?: NumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  return numberFormat(localeOf(options), { maximumFractionDigits: 3 }).format(value);
}

function currencyFormat(currency: string | null | undefined, locale: string): Intl.NumberFormat {
  const code = (currency ?? '').trim().toUpperCase();
  const options = { style: 'currency', minimumFractionDigits: 2, maximumFractionDigits: 2 } as const;
  if (/^[A-Z]{3}$/.test(code)) {
    try {
      return numberFormat(locale, { ...options, currency: code });
    } catch {
      // An unknown code falls through to dollars, as when none is given.
    }
  }
  return numberFormat(locale, { ...options, currency: 'USD' });
}

/** Money in the currency's own form with 2 decimals, dollars when the currency is unknown: "€1,234.50". */
export function formatMoney(value: Maybe, currency?: string | null, options?: NumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  return currencyFormat(currency, localeOf(options)).format(value);
}

/** "+" for values at or above 0, 2 decimals and "%": 1.234 → "+1.23%", -0.5 → "-0.50%". */
export function formatSignedPercent(value: Maybe, options?: NumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  return `${value >= 0 ? '+' : ''}${formatFixed(value, 2, options)}%`;
}

interface Step {
  from: number;
  suffix: string;
}

function abbreviate(value: number, steps: readonly Step[], decimals: number, options?: NumberOptions): string | null {
  const size = Math.abs(value);
  const index = steps.findIndex((step) => size >= step.from);
  if (index < 0) return null;
  // 999,999,999,999 rounds to 1000.00 billions; the next larger step says it as 1.00 trillion.
  const roundsUp = index > 0 && Number((size / steps[index].from).toFixed(decimals)) >= steps[index - 1].from / steps[index].from;
  const step = steps[roundsUp ? index - 1 : index];
  return `${formatFixed(value / step.from, decimals, options)}${step.suffix}`;
}

const VOLUME_STEPS: readonly Step[] = [
  { from: 1e9, suffix: 'B' },
  { from: 1e6, suffix: 'M' },
  { from: 1e3, suffix: 'K' },
];

const LARGE_STEPS: readonly Step[] = [
  { from: 1e12, suffix: 'T' },
  { from: 1e9, suffix: 'B' },
  { from: 1e6, suffix: 'M' },
];

/** Volume form: 1 decimal with "B", "M" or "K" from a thousand up (sign kept), else grouped digits. */
export function formatVolume(value: Maybe, options?: NumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  return abbreviate(value, VOLUME_STEPS, 1, options) ?? formatGrouped(value, options);
}

export interface LargeNumberOptions extends NumberOptions {
  /** A currency sign written in front, after any minus sign: "-$1.20B". */
  prefix?: string;
}

/** Large-number form: 2 decimals with "T", "B" or "M" from a million up, else grouped digits. */
export function formatLarge(value: Maybe, options?: LargeNumberOptions): string {
  if (!isNumber(value)) return options?.missing ?? MISSING;
  const prefix = options?.prefix ?? '';
  const body = abbreviate(Math.abs(value), LARGE_STEPS, 2, options) ?? formatGrouped(Math.abs(value), options);
  return `${value < 0 ? '-' : ''}${prefix}${body}`;
}

/**
 * How many decimals a price of this asset class shows: forex always 4; crypto 6 below 0.01, 4 below 1,
 * else 2; every other class 4 below 0.1, 3 below 1, else 2 (by the price's size, whatever its sign).
 */
export function classDecimals(assetClass: AssetClassName | string | null | undefined, price: Maybe): number {
  if (assetClass === 'FOREX') return 4;
  const size = isNumber(price) ? Math.abs(price) : Infinity;
  if (assetClass === 'CRYPTO') return size < 0.01 ? 6 : size < 1 ? 4 : 2;
  return size < 0.1 ? 4 : size < 1 ? 3 : 2;
}

/** A price with the decimals of its asset class: ("CRYPTO", 0.004321) → "0.004321". */
export function formatPrice(value: Maybe, assetClass: AssetClassName | string | null | undefined, options?: NumberOptions): string {
  return formatFixed(value, classDecimals(assetClass, value), options);
}
