// The rows of the four market-wide feeds, read from the services' field names (several services
// name the same thing differently) into one shape per feed.
import { firstOf, numberOf, textOf } from './envelope';
import { parseOptionSymbol } from './optionSymbol';

export type OptionSide = 'call' | 'put' | 'unknown';
export type FlowTag = 'sweep' | 'floor' | 'multi';

export interface FlowRow {
  ticker: string;
  side: OptionSide;
  strike: number | null;
  expiry: string | null;
  premium: number | null;
  size: number | null;
  tags: FlowTag[];
  tag: FlowTag | null;
  rule: string | null;
  firedAt: string | null;
}

export interface TidePoint {
  timestamp: string | null;
  netCallPremium: number | null;
  netPutPremium: number | null;
  netVolume: number | null;
  netFlow: number | null;
}

export interface DarkPoolPrint {
  ticker: string | null;
  size: number | null;
  price: number | null;
  value: number | null;
  venue: string | null;
  executedAt: string | null;
}

export interface OiMover {
  ticker: string | null;
  side: 'call' | 'put' | null;
  strike: number | null;
  expiry: string | null;
  oiChange: number | null;
  oiGrowthMultiple: number | null;
  currentOi: number | null;
}

function sideOf(value: unknown): OptionSide {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  if (text === 'call' || text === 'c') return 'call';
  if (text === 'put' || text === 'p') return 'put';
  return 'unknown';
}

const timeText = (value: unknown): string | null => textOf(value) ?? (numberOf(value) !== null ? String(value) : null);

export function readFlowRows(rows: Record<string, unknown>[]): FlowRow[] {
  const out: FlowRow[] = [];
  for (const row of rows) {
    const ticker = textOf(row.ticker)?.toUpperCase();
    if (!ticker) continue;
    const tags: FlowTag[] = [];
    if (row.has_sweep === true) tags.push('sweep');
    if (row.has_floor === true) tags.push('floor');
    if (row.has_multileg === true) tags.push('multi');
    out.push({
      ticker,
      side: sideOf(firstOf(row, 'type', 'option_type')),
      strike: numberOf(row.strike),
      expiry: textOf(firstOf(row, 'expiry', 'expiration')),
      premium: numberOf(firstOf(row, 'total_premium', 'premium')),
      size: numberOf(firstOf(row, 'total_size', 'volume')),
      tags,
      tag: tags[0] ?? null,
      rule: textOf(firstOf(row, 'rule_name', 'alert_rule')),
      firedAt: timeText(firstOf(row, 'created_at', 'executed_at')),
    });
  }
  return out;
}

/** Largest premium first; rows without a premium go last, in their order. */
export function sortByPremium(rows: FlowRow[]): FlowRow[] {
  return [...rows].sort((a, b) => {
    if (a.premium === null || b.premium === null) return a.premium === null ? (b.premium === null ? 0 : 1) : -1;
    return b.premium - a.premium;
  });
}

export interface TideSeries {
  points: TidePoint[];
  latest: TidePoint | null;
}

export function readTide(rows: Record<string, unknown>[]): TideSeries {
  const points: TidePoint[] = [];
  for (const row of rows) {
    const timestamp = timeText(firstOf(row, 'timestamp', 'date'));
    const netCallPremium = numberOf(row.net_call_premium);
    const netPutPremium = numberOf(row.net_put_premium);
    if (timestamp === null && netCallPremium === null && netPutPremium === null) continue;
    const netFlow = netCallPremium !== null && netPutPremium !== null ? netCallPremium - netPutPremium : null;
    points.push({ timestamp, netCallPremium, netPutPremium, netVolume: numberOf(row.net_volume), netFlow });
  }
  // Sorting is stable, so pairs whose times cannot be read keep the order they came in.
  const timeOf = (p: TidePoint) => (p.timestamp === null ? NaN : Date.parse(p.timestamp));
  points.sort((a, b) => {
    const diff = timeOf(a) - timeOf(b);
    return Number.isNaN(diff) ? 0 : diff;
  });
  return { points, latest: points.at(-1) ?? null };
}

/** The point whose net flow swings furthest from zero. */
export function peakSwing(points: TidePoint[]): number | null {
  let peak: number | null = null;
  for (const p of points) if (p.netFlow !== null && (peak === null || Math.abs(p.netFlow) > Math.abs(peak))) peak = p.netFlow;
  return peak;
}

export function readDarkPool(rows: Record<string, unknown>[]): DarkPoolPrint[] {
  return rows.map((row) => {
    const size = numberOf(row.size);
    const price = numberOf(row.price);
    return {
      ticker: textOf(row.ticker)?.toUpperCase() ?? null,
      size,
      price,
      value: numberOf(row.premium) ?? (size !== null && price !== null ? size * price : null),
      venue: textOf(row.market_center),
      executedAt: timeText(row.executed_at),
    };
  });
}

export function readOiMovers(rows: Record<string, unknown>[]): OiMover[] {
  return rows.map((row) => {
    const contract = parseOptionSymbol(row.option_symbol);
    return {
      ticker: textOf(row.underlying_symbol)?.toUpperCase() ?? contract?.root ?? null,
      side: contract?.side ?? null,
      strike: contract?.strike ?? null,
      expiry: contract?.expiry ?? null,
      oiChange: numberOf(row.oi_diff_plain),
      oiGrowthMultiple: numberOf(row.oi_change),
      currentOi: numberOf(row.curr_oi),
    };
  });
}
