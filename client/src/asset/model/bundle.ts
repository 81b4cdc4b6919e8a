// The options and dark-pool bundle in one shape, whatever field names its parts use. A part that is
// missing, refused or unreadable becomes "unavailable" with a reason, and the others still show.
import { list, num, rec, text, type Rec } from './records';

export interface BundlePart<T> {
  available: boolean;
  data: T | null;
  reason: string | null;
}

export interface FlowRow {
  side: 'call' | 'put' | 'unknown';
  strike?: number;
  expiry?: string;
  premium?: number;
  size?: number;
  tag?: 'sweep' | 'floor' | 'multi';
  rule?: string;
  firedAt?: string;
}

export interface OptionsVolume {
  date?: string;
  callVolume?: number;
  putVolume?: number;
  callPremium?: number;
  putPremium?: number;
  callOpenInterest?: number;
  putOpenInterest?: number;
  avg30DayCallVolume?: number;
  avg30DayPutVolume?: number;
  putCallRatio?: number;
  callPremiumShare?: number;
}

export interface DarkPoolPrint {
  executedAt?: string;
  size?: number;
  price?: number;
  notional?: number;
  venue?: string;
}

export interface Gamma {
  callGamma?: number;
  putGamma?: number;
  netGamma?: number;
  callDelta?: number;
  putDelta?: number;
  regime: 'long' | 'short' | 'unknown';
}

export interface MaxPainRow {
  expiry?: string;
  maxPain?: number;
  nextUpperStrike?: number;
  nextLowerStrike?: number;
  close?: number;
}

export interface OptionsBundle {
  symbol: string;
  flow: BundlePart<FlowRow[]>;
  optionsVolume: BundlePart<OptionsVolume>;
  darkpool: BundlePart<DarkPoolPrint[]>;
  gex: BundlePart<Gamma>;
  maxPain: BundlePart<MaxPainRow[]>;
}

/** The first key whose value is present and not an empty text. */
function pickField(record: Rec, keys: string[]): unknown {
  for (const key of keys) {
    const value = record[key];
    if (value !== undefined && value !== null && value !== '') return value;
  }
  return undefined;
}
const pickNum = (record: Rec, ...keys: string[]) => num(pickField(record, keys));
const pickText = (record: Rec, ...keys: string[]) => text(pickField(record, keys));
const round = (value: number, decimals: number) => Number(value.toFixed(decimals));

function rows(data: unknown): Rec[] | null {
  if (Array.isArray(data)) return list(data);
  const inner = rec(data)?.data;
  return Array.isArray(inner) ? list(inner) : null;
}

function flowSide(value: unknown): FlowRow['side'] {
  const t = typeof value === 'string' ? value.toLowerCase() : '';
  if (t === 'call' || t === 'c') return 'call';
  if (t === 'put' || t === 'p') return 'put';
  return 'unknown';
}

function readFlow(data: unknown): FlowRow[] | null {
  return (
    rows(data)?.map((r) => ({
      side: flowSide(pickField(r, ['type', 'option_type'])),
      strike: pickNum(r, 'strike'),
      expiry: pickText(r, 'expiry', 'expiration'),
      premium: pickNum(r, 'total_premium', 'premium'),
      size: pickNum(r, 'total_size', 'volume', 'size'),
      tag: r.has_sweep === true ? 'sweep' : r.has_floor === true ? 'floor' : r.has_multileg === true ? 'multi' : undefined,
      rule: pickText(r, 'rule_name', 'alert_rule'),
      firedAt: pickText(r, 'created_at', 'executed_at'),
    })) ?? null
  );
}

function readVolume(data: unknown): OptionsVolume | null {
  const list = rows(data);
  const r = list ? list[0] : rec(data);
  if (!r) return null;
  const v: OptionsVolume = {
    date: pickText(r, 'date'),
    callVolume: pickNum(r, 'call_volume', 'total_call_volume'),
    putVolume: pickNum(r, 'put_volume', 'total_put_volume'),
    callPremium: pickNum(r, 'call_premium', 'total_call_premium'),
    putPremium: pickNum(r, 'put_premium', 'total_put_premium'),
    callOpenInterest: pickNum(r, 'call_open_interest', 'call_oi'),
    putOpenInterest: pickNum(r, 'put_open_interest', 'put_oi'),
    avg30DayCallVolume: pickNum(r, 'avg_30_day_call_volume', 'avg30_day_call_volume'),
    avg30DayPutVolume: pickNum(r, 'avg_30_day_put_volume', 'avg30_day_put_volume'),
  };
  if (v.callVolume !== undefined && v.callVolume > 0 && v.putVolume !== undefined) v.putCallRatio = round(v.putVolume / v.callVolume, 3);
  const premiums = (v.callPremium ?? 0) + (v.putPremium ?? 0);
  if (premiums > 0) v.callPremiumShare = round((v.callPremium ?? 0) / premiums, 4);
  return v;
}

function readDarkPool(data: unknown): DarkPoolPrint[] | null {
  return (
    rows(data)?.map((r) => {
      const size = pickNum(r, 'size', 'volume');
      const price = pickNum(r, 'price', 'nbbo_price');
      const notional = pickNum(r, 'premium', 'value', 'notional') ?? (size !== undefined && price !== undefined ? round(size * price, 2) : undefined);
      return { executedAt: pickText(r, 'executed_at', 'tape_time', 'created_at'), size, price, notional, venue: pickText(r, 'market_center', 'exchange', 'venue') };
    }) ?? null
  );
}

function readGamma(data: unknown): Gamma | null {
  const list = rows(data);
  if (!list) {
    return rec(data) ? gammaOf(rec(data) as Rec) : null;
  }
  if (list.length === 0) return { regime: 'unknown' };
  const latest = [...list].sort((a, b) => String(b.date ?? '').localeCompare(String(a.date ?? '')))[0];
  return gammaOf(latest);
}

function gammaOf(r: Rec): Gamma {
  const callGamma = pickNum(r, 'call_gamma', 'callGamma');
  const putGamma = pickNum(r, 'put_gamma', 'putGamma');
  const netGamma = callGamma !== undefined || putGamma !== undefined ? (callGamma ?? 0) + (putGamma ?? 0) : undefined;
  return {
    callGamma,
    putGamma,
    netGamma,
    callDelta: pickNum(r, 'call_delta', 'callDelta'),
    putDelta: pickNum(r, 'put_delta', 'putDelta'),
    regime: netGamma === undefined ? 'unknown' : netGamma >= 0 ? 'long' : 'short',
  };
}

function readMaxPain(data: unknown): MaxPainRow[] | null {
  const list = rows(data);
  if (!list) return null;
  return list
    .map((r) => ({
      expiry: pickText(r, 'expiry', 'expiration'),
      maxPain: pickNum(r, 'max_pain', 'maxPain'),
      nextUpperStrike: pickNum(r, 'next_upper_strike', 'nextUpperStrike'),
      nextLowerStrike: pickNum(r, 'next_lower_strike', 'nextLowerStrike'),
      close: pickNum(r, 'close'),
    }))
    .sort((a, b) => (a.expiry ?? '').localeCompare(b.expiry ?? ''));
}

function part<T>(raw: unknown, read: (data: unknown) => T | null): BundlePart<T> {
  const record = rec(raw);
  if (!record) return { available: false, data: null, reason: 'invalid_json' };
  if (record.available !== true) return { available: false, data: null, reason: text(record.reason) ?? 'internal_error' };
  let data: T | null = null;
  try {
    data = read(record.data);
  } catch {
    data = null;
  }
  return data === null ? { available: false, data: null, reason: 'invalid_json' } : { available: true, data, reason: null };
}

export function readBundle(symbol: string, body: unknown): OptionsBundle {
  const root = rec(body) ?? {};
  return {
    symbol: text(root.symbol) ?? symbol,
    flow: part(root.flow, readFlow),
    optionsVolume: part(root.optionsVolume ?? root.options_volume, readVolume),
    darkpool: part(root.darkpool ?? root.darkPool, readDarkPool),
    gex: part(root.gex, readGamma),
    maxPain: part(root.maxPain ?? root.max_pain, readMaxPain),
  };
}

/** The bundle path: the symbol trimmed, upper-cased and encoded; the limit a whole number in 1–100. */
export function bundlePath(symbol: string, limit = 25): string {
  const whole = Number.isFinite(limit) ? Math.trunc(limit) : 25;
  const clamped = Math.min(100, Math.max(1, whole));
  return `/uw/ticker/${encodeURIComponent(symbol.trim().toUpperCase())}/bundle?limit=${clamped}`;
}
