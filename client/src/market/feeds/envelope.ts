// The envelope the market-wide flow feeds answer with, read defensively: the upstream services behind
// them may be out of budget, switched off or broken, and the widget must say which rather than fail.
import { isRecord, num } from '../dashboard/overview';

export interface FeedEnvelope {
  available: boolean;
  rows: Record<string, unknown>[];
  reason: string | null;
}

/**
 * `available` must be exactly true or false (anything else reads as a broken answer); `data` is a list
 * or an object holding the list under `data`; rows that are not objects are dropped.
 */
export function readEnvelope(body: unknown): FeedEnvelope {
  if (!isRecord(body) || typeof body.available !== 'boolean') return { available: false, rows: [], reason: 'invalid_json' };
  if (!body.available) {
    const reason = typeof body.reason === 'string' && body.reason.trim() ? body.reason.trim() : 'internal_error';
    return { available: false, rows: [], reason };
  }
  const inner = isRecord(body.data) ? body.data.data : body.data;
  const rows = Array.isArray(inner) ? inner.filter(isRecord) : [];
  return { available: true, rows, reason: null };
}

/** A number from a number or a numeric text; an empty text, NaN or anything else is none. */
export const numberOf = (value: unknown): number | null => num(value);

/** A trimmed, non-empty text, or none. */
export function textOf(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text ? text : null;
}

/** The first of several field names that holds a value (not null or undefined). */
export function firstOf(row: Record<string, unknown>, ...names: string[]): unknown {
  for (const name of names) if (row[name] !== undefined && row[name] !== null) return row[name];
  return undefined;
}

export type ReasonKind = 'budget' | 'disabled' | 'keyMissing' | 'unreachable' | 'temporary' | 'other';

/** Which sentence an unavailable feed shows for its reason. */
export function reasonKind(reason: string | null | undefined): ReasonKind {
  const r = (reason ?? '').trim();
  switch (r) {
    case 'budget_exhausted':
      return 'budget';
    case 'disabled':
      return 'disabled';
    case 'api_key_missing':
      return 'keyMissing';
    case 'timeout':
    case 'network_error':
      return 'unreachable';
    case 'invalid_json':
    case 'internal_error':
      return 'temporary';
    default:
      // A reason naming a response status: a lower-case protocol word, an underscore and the code.
      return /^[a-z]+_\d{3}$/.test(r) ? 'temporary' : 'other';
  }
}
