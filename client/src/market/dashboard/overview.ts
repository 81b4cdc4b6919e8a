// The market overview as the dashboard reads it, and the arithmetic its views share. Every field is
// optional and read defensively: a section the backend leaves out only empties its widget.

export interface Snapshot {
  latestTrade?: { p?: number };
  dailyBar?: { o?: number; h?: number; l?: number; c?: number; v?: number };
  prevDailyBar?: { c?: number };
  week52High?: number;
  week52Low?: number;
  avgVolume?: number;
  currency?: string;
}

export interface IndexLevel {
  symbol: string;
  price?: number;
  change?: number;
  changePercent?: number;
}

export interface CryptoEntry {
  price?: number;
  todaysChangePerc?: number;
}

export interface ForexEntry {
  mid?: number;
  bid?: number;
  ask?: number;
  previousClose?: number;
  base_currency?: string;
  quote_currency?: string;
}

export interface CommodityEntry {
  symbol: string;
  name?: string;
  price?: number;
  changePercent?: number;
  currency?: string;
}

export interface TreasuryYields {
  yields?: Array<{ maturity?: string; rate?: number; change?: number }>;
  spread2Y10Y?: number;
  isInverted?: boolean;
}

export interface MarketBreadth {
  advancers?: number;
  decliners?: number;
  unchanged?: number;
  total?: number;
  advanceDeclineRatio?: number;
  marketAvgChange?: number;
}

export interface MarketStatus {
  status?: string;
  market?: string;
  isOpen?: boolean;
  earlyHours?: boolean;
  afterHours?: boolean;
  exchanges?: { nyse?: string; nasdaq?: string };
}

export interface MarketOverview {
  indices?: Record<string, Snapshot>;
  globalIndices?: Record<string, Snapshot>;
  globalMarketIndices?: IndexLevel[];
  tickerStocks?: Record<string, Snapshot>;
  crypto?: Record<string, CryptoEntry>;
  forex?: Record<string, ForexEntry>;
  commodities?: CommodityEntry[];
  treasuryYields?: TreasuryYields;
  sectorPerformance?: Array<{ sector?: string; avgChange?: number; stockCount?: number }>;
  sectorMultiTimeframe?: Array<{ sector?: string; returns?: Record<string, number> }>;
  marketBreadth?: MarketBreadth;
  marketStatus?: MarketStatus;
  movers?: unknown;
  timestamp?: unknown;
  earningsCalendar?: unknown;
  news?: unknown;
  economicCalendar?: unknown;
  politicianTrades?: unknown;
  [other: string]: unknown;
}

/** The fields a price refresh replaces; `globalIndices` only when the answer has it. */
export const PRICE_FIELDS = ['indices', 'crypto', 'forex', 'commodities', 'movers', 'tickerStocks', 'timestamp'] as const;

/** A number from a field that may be a number, a numeric text or anything else. */
export function num(value: unknown): number | null {
  const n = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : null;
}

export const isRecord = (value: unknown): value is Record<string, unknown> =>
  Boolean(value) && typeof value === 'object' && !Array.isArray(value);

/** Entries of a map section, or none when the section is not a map. */
export function entriesOf<T>(map: unknown): Array<[string, T]> {
  return isRecord(map) ? (Object.entries(map).filter(([, v]) => isRecord(v)) as Array<[string, T]>) : [];
}

export const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? value.filter(isRecord) : []) as T[];

export interface SnapshotFigures {
  price: number;
  reference: number;
  change: number;
  changePercent: number;
}

/** Price: latest trade, else today's close, else 0. Reference: previous close, else today's open, else the price. */
export function snapshotFigures(snapshot: Snapshot | null | undefined): SnapshotFigures {
  const s: Snapshot = isRecord(snapshot) ? snapshot : {};
  const trade = isRecord(s.latestTrade) ? s.latestTrade : {};
  const bar = isRecord(s.dailyBar) ? s.dailyBar : {};
  const previous = isRecord(s.prevDailyBar) ? s.prevDailyBar : {};
  const price = num(trade.p) ?? num(bar.c) ?? 0;
  const reference = num(previous.c) ?? num(bar.o) ?? price;
  const change = price - reference;
  return { price, reference, change, changePercent: reference !== 0 ? (change / reference) * 100 : 0 };
}

/** Forex change percent from mid and previous close; null when the previous close is not above 0. */
export function forexChangePercent(entry: ForexEntry): number | null {
  const mid = num(entry.mid);
  const previous = num(entry.previousClose);
  if (mid === null || previous === null || previous <= 0) return null;
  return ((mid - previous) / previous) * 100;
}

export type UsPhase = 'open' | 'pre' | 'after' | 'closed';

const lower = (value: unknown) => (typeof value === 'string' ? value.toLowerCase() : '');

/** The US market phase from the overview's status record. */
export function usMarketPhase(status: MarketStatus | null | undefined): UsPhase {
  if (!isRecord(status)) return 'closed';
  const s = lower(status.status);
  const m = lower(status.market);
  const ex = isRecord(status.exchanges) ? status.exchanges : {};
  if (status.isOpen === true || [s, m, lower(ex.nyse), lower(ex.nasdaq)].includes('open')) return 'open';
  if (status.earlyHours === true || ['pre', 'pre-market', 'premarket'].some((t) => t === s || t === m)) return 'pre';
  if (status.afterHours === true || ['after', 'after-hours', 'afterhours'].some((t) => t === s || t === m)) return 'after';
  return 'closed';
}

export const isMarketClosed = (status: MarketStatus | null | undefined) => usMarketPhase(status) !== 'open';
