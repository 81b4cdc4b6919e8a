// The one-line description of a rule, used by the drawer, toasts, the widget, notifications and
// the composer's preview.
import { pick, type Language } from '../../core';
import { ALERT_TEXT as T } from '../texts';
import type { AlertOperator } from './types';

/**
 * Tiny prices keep four significant digits so 0.004 does not read as 0; small prices keep four
 * decimals; the rest two. Grouping follows the language.
 */
export function formatThreshold(value: number, language: Language = 'en'): string {
  const locale = language === 'es' ? 'es-ES' : 'en-US';
  const size = Math.abs(value);
  if (size > 0 && size < 0.01) return value.toLocaleString(locale, { maximumSignificantDigits: 4 });
  return value.toLocaleString(locale, { maximumFractionDigits: size < 10 ? 4 : 2 });
}

export function describeRule(
  rule: { symbol: string; operator: AlertOperator; threshold: number; message?: string | null },
  language: Language = 'en',
): string {
  const pattern = T.describe[rule.operator] ?? T.describe.GT;
  const text = pick(pattern, language).replace('{S}', rule.symbol.toUpperCase()).replace('{N}', formatThreshold(rule.threshold, language));
  const memo = rule.message?.trim();
  return memo ? `${text} — ${memo}` : text;
}
