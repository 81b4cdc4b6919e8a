// The per-symbol records of the short-volume and insider widgets and the insider history, read
// strictly: a body that is not an object or names no symbol is refused with a text saying so.
import { withQuery } from '../../ui';
import { isRecord, num } from '../dashboard/overview';

type Row = Record<string, unknown>;
const objects = (value: unknown): Row[] => (Array.isArray(value) ? value.filter(isRecord) : []);
const text = (value: unknown): string | null => (typeof value === 'string' && value.trim() ? value.trim() : null);
const n0 = (value: unknown): number => num(value) ?? 0;

export interface ShortVolumeDay {
  date: string;
  totalVolume: number;
  shortVolume: number;
  shortPercent: number;
}

export interface ShortVolume {
  symbol: string;
  windowDays: number;
  asOf: string;
  series: ShortVolumeDay[];
  summary: { latest: ShortVolumeDay | null; avgShortPercent: number | null; trend: 'rising' | 'falling' | 'stable'; sampleSize: number; squeezeFlag: boolean };
}

const shortDay = (row: Row): ShortVolumeDay => ({ date: row.date as string, totalVolume: n0(row.totalVolume), shortVolume: n0(row.shortVolume), shortPercent: n0(row.shortPercent) });

export function readShortVolume(body: unknown, now = new Date().toISOString()): ShortVolume {
  if (!isRecord(body)) throw new Error('FINRA: payload is not an object');
  const symbol = text(body.symbol);
  if (!symbol) throw new Error('FINRA: missing symbol');
  const summary = isRecord(body.summary) ? body.summary : {};
  const trend = summary.trend === 'rising' || summary.trend === 'falling' ? summary.trend : 'stable';
  return {
    symbol,
    windowDays: num(body.windowDays) ?? 30,
    asOf: text(body.asOf) ?? now,
    series: objects(body.series).filter((r) => typeof r.date === 'string').map(shortDay),
    summary: {
      latest: isRecord(summary.latest) && typeof summary.latest.date === 'string' ? shortDay(summary.latest) : null,
      avgShortPercent: num(summary.avgShortPercent),
      trend,
      sampleSize: num(summary.sampleSize) ?? 0,
      squeezeFlag: summary.squeezeFlag === true,
    },
  };
}

/** The share of short volume from which a bar reads as a possible squeeze. */
export const SQUEEZE_PERCENT = 40;

export type InsiderType = 'P' | 'S' | 'A' | 'D' | 'other';
export const insiderType = (value: unknown): InsiderType => (value === 'P' || value === 'S' || value === 'A' || value === 'D' ? value : 'other');

export interface InsiderTransaction {
  date: string | null;
  insider: string | null;
  title: string | null;
  type: InsiderType;
  price: number | null;
  shares: number | null;
  value: number | null;
  symbol: string | null;
}

const transaction = (row: Row): InsiderTransaction => ({
  date: text(row.date),
  insider: text(row.insider),
  title: text(row.title),
  type: insiderType(row.type),
  price: num(row.price),
  shares: num(row.shares),
  value: num(row.value),
  symbol: text(row.symbol),
});

export interface InsiderActivity {
  symbol: string;
  windowDays: number;
  asOf: string | null;
  summary: { buyCount: number; sellCount: number; netShares: number; netValue: number; topInsiders: string[]; netBuying: boolean };
  clusters: Array<{ date: string; direction: 'buy' | 'sell'; insiderCount: number; totalValue: number }>;
  topTransactions: InsiderTransaction[];
}

export function readInsider(body: unknown): InsiderActivity {
  if (!isRecord(body)) throw new Error('Insider: payload is not an object');
  const symbol = text(body.symbol);
  if (!symbol) throw new Error('Insider: missing symbol');
  const s = isRecord(body.summary) ? body.summary : {};
  return {
    symbol,
    windowDays: num(body.windowDays) ?? 90,
    asOf: text(body.asOf),
    summary: {
      buyCount: n0(s.buyCount),
      sellCount: n0(s.sellCount),
      netShares: n0(s.netShares),
      netValue: n0(s.netValue),
      topInsiders: Array.isArray(s.topInsiders) ? s.topInsiders.filter((x): x is string => typeof x === 'string') : [],
      netBuying: s.netBuying === true,
    },
    clusters: objects(body.clusters)
      .filter((c) => typeof c.date === 'string' && (c.direction === 'buy' || c.direction === 'sell'))
      .map((c) => ({ date: c.date as string, direction: c.direction as 'buy' | 'sell', insiderCount: n0(c.insiderCount), totalValue: n0(c.totalValue) })),
    topTransactions: objects(body.topTransactions).map(transaction),
  };
}

export interface InsiderHistory {
  insider: { name: string | null; primaryTitle: string | null; primaryCompany: string | null };
  summary: { totalTransactions: number; buyCount: number; sellCount: number; netValue: number; periodDays: number };
  bySymbol: Array<{ symbol: string; transactions: number; netValue: number; latestDate: string | null }>;
  transactions: InsiderTransaction[];
  asOf: string | null;
  disambiguationRequired: boolean;
  possibleInsiders: Array<{ cik: string; primaryCompany: string | null; primaryCompanyName: string | null; transactionCount: number }>;
  filteredCik: string | null;
}

export function readInsiderHistory(body: unknown): InsiderHistory {
  if (!isRecord(body)) throw new Error('Insider history: payload is not an object');
  const person = isRecord(body.insider) ? body.insider : {};
  const s = isRecord(body.summary) ? body.summary : {};
  return {
    insider: { name: text(person.name), primaryTitle: text(person.primaryTitle), primaryCompany: text(person.primaryCompany) },
    summary: { totalTransactions: n0(s.totalTransactions), buyCount: n0(s.buyCount), sellCount: n0(s.sellCount), netValue: n0(s.netValue), periodDays: num(s.periodDays) ?? 365 },
    bySymbol: objects(body.bySymbol)
      .filter((r) => text(r.symbol))
      .map((r) => ({ symbol: text(r.symbol) as string, transactions: n0(r.transactions), netValue: n0(r.netValue), latestDate: text(r.latestDate) })),
    transactions: objects(body.transactions).map(transaction),
    asOf: text(body.asOf),
    disambiguationRequired: body.disambiguationRequired === true,
    possibleInsiders: objects(body.possibleInsiders)
      .filter((p) => text(p.cik) ?? num(p.cik))
      .map((p) => ({ cik: String(text(p.cik) ?? num(p.cik)), primaryCompany: text(p.primaryCompany), primaryCompanyName: text(p.primaryCompanyName), transactionCount: n0(p.transactionCount) })),
    filteredCik: text(body.filteredCik),
  };
}

export function shortVolumePath(symbol: string, days = 30): string {
  if (!symbol.trim()) throw new Error('FINRA: symbol is required');
  return withQuery('/finra/short-volume', { symbol: symbol.trim(), days });
}

export function insiderPath(symbol: string, days = 90): string {
  if (!symbol.trim()) throw new Error('Insider: symbol is required');
  return withQuery('/insider/aggregated', { symbol: symbol.trim(), days });
}

const INSIDER_NAME = /^[A-Za-z][A-Za-z0-9 .'-]{1,80}$/;
export const isInsiderName = (name: string) => INSIDER_NAME.test(name.trim());

/** The history request; a CIK is sent without its "CIK" prefix and only as 1–10 digits. */
export function insiderHistoryPath(name: string, days = 365, cik?: string | null): string {
  const trimmed = name.trim();
  if (!trimmed) throw new Error('Insider history: name is required');
  if (!isInsiderName(trimmed)) throw new Error('Insider history: invalid name');
  const digits = (cik ?? '').trim().replace(/^CIK/i, '');
  return withQuery('/insider/by-name', { name: trimmed, days, ...(/^\d{1,10}$/.test(digits) ? { cik: digits } : {}) });
}

/** A typed symbol as the widgets use it: trimmed, upper case, at most ten characters, a common slip fixed. */
export function typedSymbol(raw: string): string {
  const symbol = raw.trim().toUpperCase().slice(0, 10);
  return symbol === 'APPL' ? 'AAPL' : symbol;
}
