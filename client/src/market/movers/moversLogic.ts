// The Movers widget's rules apart from its view: rows read from the answers, the sector chips,
// sorting with missing values last, the rate-limit test and the 52-week fallback's rows.
import { isRecord } from '../dashboard/overview';

export type MoversTab = 'premarket' | 'unusual-volume' | '52w-extremes';

export interface MoversRow {
  symbol: string;
  price: number | null;
  change: number | null;
  percent_change: number | null;
  volume: number | null;
  vol_ratio: number | null;
  distance_pct: number | null;
  currency?: string;
  sector: string | null;
  exchange?: string;
  session?: string;
}

export type SortKey = 'symbol' | 'price' | 'percent_change' | 'volume' | 'vol_ratio' | 'distance_pct' | 'sector';
export interface Sort {
  key: SortKey;
  descending: boolean;
}

export const DEFAULT_SORTS: Record<MoversTab, Sort> = {
  premarket: { key: 'percent_change', descending: true },
  'unusual-volume': { key: 'vol_ratio', descending: true },
  '52w-extremes': { key: 'distance_pct', descending: true },
};

export const SECTOR_CHIPS = [
  { label: 'Tech', match: 'technology' },
  { label: 'Financial', match: 'financial' },
  { label: 'Healthcare', match: 'healthcare' },
  { label: 'Consumer', match: 'consumer' },
  { label: 'Energy', match: 'energy' },
  { label: 'Industrial', match: 'industrial' },
  { label: 'Materials', match: 'materials' },
  { label: 'Real Estate', match: 'real estate' },
  { label: 'Comms', match: 'communication' },
  { label: 'Utilities', match: 'utilities' },
] as const;

export const EXCHANGES = [
  { label: 'All', value: '' },
  { label: 'NYSE', value: 'NYSE' },
  { label: 'NASDAQ', value: 'NASDAQ' },
  { label: 'IBEX', value: 'IBEX' },
  { label: 'DAX', value: 'DAX' },
  { label: 'Euronext', value: 'EURONEXT' },
  { label: 'Other', value: 'OTHER' },
] as const;

const n = (v: unknown): number | null => {
  const x = typeof v === 'string' && v.trim() ? Number(v) : v;
  return typeof x === 'number' && Number.isFinite(x) ? x : null;
};

export function readRow(raw: unknown): MoversRow | null {
  if (!isRecord(raw) || typeof raw.symbol !== 'string' || !raw.symbol) return null;
  const row: MoversRow = {
    symbol: raw.symbol,
    price: n(raw.price),
    change: n(raw.change),
    percent_change: n(raw.percent_change),
    volume: n(raw.volume),
    vol_ratio: n(raw.vol_ratio),
    distance_pct: n(raw.distance_pct),
    sector: typeof raw.sector === 'string' && raw.sector ? raw.sector : null,
  };
  if (typeof raw.currency === 'string') row.currency = raw.currency;
  if (typeof raw.exchange === 'string') row.exchange = raw.exchange;
  if (typeof raw.session === 'string') row.session = raw.session;
  return row;
}

export const readRows = (list: unknown): MoversRow[] => (Array.isArray(list) ? list.map(readRow).filter((r): r is MoversRow => r !== null) : []);

/** The 52-week fallback's rows: the exchange's daily gainers (highs) or losers (lows), without volume or sector. */
export function fallbackRows(answer: unknown, kind: 'highs' | 'lows'): MoversRow[] {
  const list = isRecord(answer) ? answer[kind === 'highs' ? 'gainers' : 'losers'] : undefined;
  return readRows(list).map((r) => ({ ...r, volume: 0, sector: null }));
}

/** Whether a 52-week answer without rows falls back to the exchange's daily movers. */
export const needsFallback = (rows: readonly MoversRow[], exchange: string) => rows.length === 0 && exchange !== '' && exchange !== 'NYSE' && exchange !== 'NASDAQ';

export function passesChips(row: MoversRow, chips: ReadonlySet<string>): boolean {
  if (!chips.size) return true;
  const sector = (row.sector ?? '').toLowerCase();
  return SECTOR_CHIPS.some((chip) => chips.has(chip.label) && sector.includes(chip.match));
}

export function sortRows(rows: readonly MoversRow[], sort: Sort): MoversRow[] {
  const direction = sort.descending ? -1 : 1;
  return [...rows].sort((a, b) => {
    const x = a[sort.key];
    const y = b[sort.key];
    const missingX = x === null || x === undefined;
    const missingY = y === null || y === undefined;
    if (missingX || missingY) return missingX === missingY ? 0 : missingX ? 1 : -1;
    if (typeof x === 'string' || typeof y === 'string') return String(x).localeCompare(String(y)) * direction;
    return ((x as number) - (y as number)) * direction;
  });
}

/** A header press: the sorted column flips; another column starts ascending for Symbol, else descending. */
export const nextSort = (current: Sort, key: SortKey): Sort =>
  current.key === key ? { key, descending: !current.descending } : { key, descending: key !== 'symbol' && key !== 'sector' };

/** A rate-limit failure: 429 as a whole number, not followed by a letter, digit or underscore. */
export const isRateLimited = (text: string) => /(^|[^\w])429(?![\w])/.test(text);
