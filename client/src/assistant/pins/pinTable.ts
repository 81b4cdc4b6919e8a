// A pinned table: which rows and columns show and how each cell reads.
import { isRecord } from '../charts/payload';

const PREFERRED = ['symbol', 'ticker', 'name', 'company', 'price', 'last', 'close', 'change', 'changePct', 'change_pct', 'pctChange', 'volume', 'avgVolume', 'marketCap', 'mcap', 'date', 'time', 'timestamp', 'sector', 'industry', 'exchange', 'side', 'transactionType', 'amount'];
export const MAX_COLUMNS = 6;
export const MAX_ROWS = 200;

export function tableRows(payload: unknown): Record<string, unknown>[] {
  const list = Array.isArray(payload) ? payload : isRecord(payload) ? (Array.isArray(payload.rows) ? payload.rows : Array.isArray(payload.data) ? payload.data : []) : [];
  return list.filter(isRecord);
}

export function tableColumns(rows: readonly Record<string, unknown>[]): string[] {
  const first = rows[0];
  if (!first) return [];
  const keys = Object.keys(first);
  const chosen: string[] = [];
  for (const wanted of PREFERRED) {
    const key = keys.find((k) => k.toLowerCase() === wanted.toLowerCase());
    if (key && !chosen.includes(key)) chosen.push(key);
  }
  for (const key of keys) if (!chosen.includes(key)) chosen.push(key);
  return chosen.slice(0, MAX_COLUMNS);
}

export function cellText(value: unknown): string {
  if (value === undefined || value === null) return '—';
  if (typeof value === 'number') {
    if (!Number.isFinite(value)) return '—';
    const a = Math.abs(value);
    if (a >= 1e9) return `${(value / 1e9).toFixed(2)}B`;
    if (a >= 1e6) return `${(value / 1e6).toFixed(2)}M`;
    if (a >= 1e3) return `${(value / 1e3).toFixed(2)}k`;
    return Number.isInteger(value) ? String(value) : value.toFixed(2);
  }
  if (typeof value === 'string') return value;
  if (typeof value === 'boolean') return value ? 'true' : 'false';
  const json = JSON.stringify(value) ?? '';
  return json.length > 60 ? `${json.slice(0, 57)}…` : json;
}
