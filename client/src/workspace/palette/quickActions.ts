// Inputs the palette runs directly instead of searching: help, watchlist quick-add, templates,
// notes and alerts. Each shows one preview row; Enter runs it.
import { effectiveLanguage, fill, type Language, pick } from '../../core';
import type { AlertOperator } from '../events/windowEvents';
import { PERSONAS } from './commands';
import { PALETTE_TEXT as T } from './texts';

export interface ParsedAlert {
  symbol?: string;
  operator?: AlertOperator;
  threshold?: number;
  message?: string;
}

export type QuickAction =
  | { kind: 'help' }
  | { kind: 'watchlist' }
  | { kind: 'template'; templateId?: string }
  | { kind: 'note'; symbol?: string; content?: string }
  | { kind: 'alert'; alert: ParsedAlert };

/** A symbol in notes and alerts: upper-cased, 1 to 24 of letters, digits and . - = / ^. */
export const NOTE_SYMBOL = /^[A-Z0-9.\-=/^]{1,24}$/;

const OPERATORS: Record<string, AlertOperator> = {
  '>': 'GT',
  '>=': 'GT',
  gt: 'GT',
  '<': 'LT',
  '<=': 'LT',
  lt: 'LT',
  'crosses-up': 'CROSSES_UP',
  crossesup: 'CROSSES_UP',
  'crosses>': 'CROSSES_UP',
  'cross>': 'CROSSES_UP',
  'crosses-dn': 'CROSSES_DN',
  crossesdn: 'CROSSES_DN',
  'crosses-down': 'CROSSES_DN',
  'crosses<': 'CROSSES_DN',
  'cross<': 'CROSSES_DN',
  'change>': 'CHANGE_GT',
  'change>=': 'CHANGE_GT',
  changegt: 'CHANGE_GT',
  'pct>': 'CHANGE_GT',
  'change<': 'CHANGE_LT',
  'change<=': 'CHANGE_LT',
  changelt: 'CHANGE_LT',
  'pct<': 'CHANGE_LT',
};

const operatorOf = (text: string): AlertOperator | undefined => OPERATORS[text.replace(/\s+/g, '').toLowerCase()];

/** Price levels cannot be negative; day-change thresholds can. */
const NON_NEGATIVE = new Set<AlertOperator>(['GT', 'LT', 'CROSSES_UP', 'CROSSES_DN']);

export const ALERT_MESSAGE_LIMIT = 200;

/** The words after "/alert": symbol, operator, threshold and a memo, each only when it reads right. */
export function parseAlert(words: readonly string[]): ParsedAlert {
  const symbol = words[0]?.toUpperCase();
  if (!symbol || !NOTE_SYMBOL.test(symbol)) return {};
  let at = 1;
  let operator: AlertOperator | undefined;
  if (words.length > at + 1) operator = operatorOf(words[at] + words[at + 1]);
  if (operator) at += 2;
  else if (words.length > at) {
    operator = operatorOf(words[at]);
    if (operator) at += 1;
  }
  const message = (from: number) => {
    const text = words.slice(from).join(' ').trim();
    return text ? text.slice(0, ALERT_MESSAGE_LIMIT) : undefined;
  };
  if (!operator) return withMessage({ symbol }, message(at));
  const raw = words[at];
  if (raw === undefined) return { symbol, operator };
  const cleaned = raw.replace(/[$,%]/g, '');
  const value = cleaned === '' ? NaN : Number(cleaned);
  if (!Number.isFinite(value) || (NON_NEGATIVE.has(operator) && value < 0)) return withMessage({ symbol, operator }, message(at));
  return withMessage({ symbol, operator, threshold: value }, message(at + 1));
}

function withMessage(alert: ParsedAlert, message: string | undefined): ParsedAlert {
  return message ? { ...alert, message } : alert;
}

/** The quick action an input names, or null when the input is for the search. */
export function parseQuickAction(query: string): QuickAction | null {
  const text = query.trim();
  if (!text.startsWith('/')) return null;
  const words = text.split(/\s+/);
  const head = words[0].toLowerCase();
  const rest = words.slice(1);
  if ((head === '/' && rest.length === 0) || (['/help', '/?'].includes(head) && rest.length === 0)) return { kind: 'help' };
  if (['/watchlist', '/wl'].includes(head) && rest.length === 0) return { kind: 'watchlist' };
  if (head === '/template' || head === '/tpl') {
    const id = rest[0]?.toLowerCase();
    // The persona names belong to the chat's persona switch, which the search offers.
    if (head === '/template' && rest.length === 1 && (PERSONAS as readonly string[]).includes(id)) return null;
    return id ? { kind: 'template', templateId: id } : { kind: 'template' };
  }
  if (head === '/note' || head === '/notes') {
    const index = rest.findIndex((word) => NOTE_SYMBOL.test(word.toUpperCase()));
    if (index < 0) return { kind: 'note' };
    const content = rest.slice(index + 1).join(' ');
    return { kind: 'note', symbol: rest[index].toUpperCase(), ...(content ? { content } : {}) };
  }
  if (['/alert', '/alerts', '/a'].includes(head)) return { kind: 'alert', alert: parseAlert(rest) };
  return null;
}

/** Templates the "/template" quick action applies at once; any other id opens the picker. */
export const QUICK_TEMPLATES = new Set(['macro', 'crypto']);

export function alertPreview(alert: ParsedAlert, language: Language = effectiveLanguage()): string {
  if (!alert.symbol) return pick(T.alertNoSymbol, language);
  const head = `${pick(T.setAlert, language)} ${alert.symbol}`;
  if (!alert.operator) return `${head} — ${pick(T.pickOperator, language)}`;
  const op = pick(T[`op${alert.operator}`], language);
  if (alert.threshold === undefined) return `${head} ${op} — ${pick(T.typeThreshold, language)}`;
  const parts = [head, op, String(alert.threshold)];
  if (alert.message) parts.push(`— ${alert.message}`);
  return parts.join(' ');
}

export function quickActionPreview(action: QuickAction, language: Language = effectiveLanguage()): string {
  switch (action.kind) {
    case 'help':
      return pick(T.help, language);
    case 'watchlist':
      return pick(T.watchlist, language);
    case 'template':
      return action.templateId && QUICK_TEMPLATES.has(action.templateId)
        ? fill(pick(T.applyTemplate, language), { id: action.templateId })
        : pick(T.openTemplatePicker, language);
    case 'note':
      return action.symbol ? fill(pick(T.noteFor, language), { symbol: action.symbol }) : pick(T.note, language);
    case 'alert':
      return alertPreview(action.alert, language);
  }
}

/** The syntax lines of the help preview: syntax and what it does. */
export function helpLines(language: Language = effectiveLanguage()): Array<[string, string]> {
  return [
    ['/alert TICKER OP VALUE [memo]', pick(T.helpAlert, language)],
    [pick(T.helpOperatorsSyntax, language), pick(T.helpOperators, language)],
    [pick(T.helpNoteSyntax, language), pick(T.helpNote, language)],
    ['/template <macro|crypto>', pick(T.helpTemplate, language)],
    ['/watchlist', pick(T.helpWatchlist, language)],
    ['/help', pick(T.helpHelp, language)],
  ];
}
