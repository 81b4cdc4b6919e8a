// The arithmetic of the overview widgets, apart from their views: VIX reading, breadth label,
// sector rotation rows and colours, the yield curve's drawing points.
import { isRecord, listOf, num, type MarketOverview } from '../dashboard/overview';

export function vixLabel(level: number): string {
  if (level < 12) return 'Extreme Greed';
  if (level < 20) return 'Greed';
  if (level < 30) return 'Neutral';
  if (level < 40) return 'Fear';
  return 'Extreme Fear';
}

/** VIX ÷ VIX3M rounded to 2 decimals and its term-structure word; null without a VIX3M above 0. */
export function vixTerm(vix: number, vix3m: number | null): { ratio: number; shape: 'Contango' | 'Backwardation' | 'Flat' } | null {
  if (vix3m === null || !(vix3m > 0)) return null;
  const ratio = Math.round((vix / vix3m) * 100) / 100;
  return { ratio, shape: ratio < 0.95 ? 'Contango' : ratio > 1.05 ? 'Backwardation' : 'Flat' };
}

/** Where a marker sits on a bar, in percent, kept within 2–98. */
export const markerPercent = (fraction: number) => Math.max(2, Math.min(98, fraction * 100));

export function breadthLabel(ratio: number): string {
  if (ratio > 2) return 'Strong Bullish';
  if (ratio > 1.2) return 'Bullish';
  if (ratio > 0.8) return 'Neutral';
  if (ratio > 0.5) return 'Bearish';
  return 'Strong Bearish';
}

export const SECTOR_COLUMNS = ['1D', '1W', '1M', '3M', 'YTD', '1Y'] as const;
export type SectorColumn = (typeof SECTOR_COLUMNS)[number];

const THRESHOLDS: Record<SectorColumn, [number, number]> = {
  '1D': [1, 3],
  '1W': [2, 5],
  '1M': [3, 7],
  '3M': [5, 10],
  YTD: [8, 15],
  '1Y': [10, 20],
};

export type Heat = 'strong-up' | 'up' | 'neutral' | 'down' | 'strong-down';

export function sectorHeat(column: SectorColumn, value: number): Heat {
  const [weak, strong] = THRESHOLDS[column];
  if (value >= strong) return 'strong-up';
  if (value >= weak) return 'up';
  if (value > -weak) return 'neutral';
  if (value > -strong) return 'down';
  return 'strong-down';
}

const SHORT_SECTORS: Record<string, string> = {
  Technology: 'Tech',
  Financial: 'Finance',
  Healthcare: 'Health',
  Industrial: 'Indust',
  Telecom: 'Comms',
  'Consumer Cyclical': 'Cons Cycl',
  'Consumer Defensive': 'Cons Def',
  Utilities: 'Utils',
  'Real Estate': 'Real Est',
  Materials: 'Mats',
};

export const shortSector = (name: string) => SHORT_SECTORS[name] ?? name;

export interface SectorRow {
  sector: string;
  values: Partial<Record<SectorColumn, number>>;
}

/** Today's changes merged by name with the longer returns; without today's, "1W" stands in for 1D. */
export function sectorRows(data: MarketOverview | null | undefined): SectorRow[] {
  if (!data) return [];
  const longer = new Map<string, Record<string, unknown>>();
  for (const entry of listOf<{ sector?: unknown; returns?: unknown }>(data.sectorMultiTimeframe)) {
    if (typeof entry.sector === 'string' && isRecord(entry.returns)) longer.set(entry.sector, entry.returns);
  }
  const fill = (sector: string, oneDay: number | null): SectorRow => {
    const values: SectorRow['values'] = {};
    if (oneDay !== null) values['1D'] = oneDay;
    const returns = longer.get(sector) ?? {};
    for (const column of SECTOR_COLUMNS.slice(1)) {
      const v = num(returns[column]);
      if (v !== null) values[column] = v;
    }
    return { sector, values };
  };
  const today = listOf<{ sector?: unknown; avgChange?: unknown }>(data.sectorPerformance).filter((s) => typeof s.sector === 'string');
  if (today.length) return today.map((s) => fill(s.sector as string, num(s.avgChange)));
  return [...longer.keys()].map((sector) => fill(sector, num(longer.get(sector)?.['1W'])));
}

/** Descending by the column; a missing value counts as 0. */
export const sortSectorRows = (rows: readonly SectorRow[], column: SectorColumn) =>
  [...rows].sort((a, b) => (b.values[column] ?? 0) - (a.values[column] ?? 0));

export const YIELD_MATURITIES = ['3M', '2Y', '5Y', '10Y', '30Y'] as const;

export interface YieldPoint {
  maturity: string;
  rate: number;
  change: number | null;
  x: number;
  y: number;
}

/** The curve's points in a square of the given size with 4 % margins; higher rates higher. */
export function yieldPoints(data: MarketOverview | null | undefined, size = 100): YieldPoint[] {
  const rows = listOf<{ maturity?: unknown; rate?: unknown; change?: unknown }>(data?.treasuryYields?.yields);
  const shown = YIELD_MATURITIES.flatMap((maturity) => {
    const row = rows.find((r) => r.maturity === maturity);
    const rate = num(row?.rate);
    return rate !== null && rate > 0 ? [{ maturity, rate, change: num(row?.change) }] : [];
  });
  if (!shown.length) return [];
  const margin = size * 0.04;
  const span = size - 2 * margin;
  const low = Math.min(...shown.map((p) => p.rate)) - 0.1;
  const high = Math.max(...shown.map((p) => p.rate)) + 0.1;
  return shown.map((p, i) => ({
    ...p,
    x: margin + (shown.length === 1 ? span / 2 : (span * i) / (shown.length - 1)),
    y: margin + span - ((p.rate - low) / (high - low)) * span,
  }));
}

/** "+5 bps" from a change in percentage points. */
export const bps = (points: number) => `${points >= 0 ? '+' : '-'}${Math.abs(Math.round(points * 100))} bps`;
