// The portfolio as the backend answers it, read defensively: a missing or non-numeric figure stays
// undefined (or 0 where the views read it so), so one odd holding never breaks the panel.

export interface Holding {
  id: string;
  symbol: string;
  name?: string;
  assetType: string;
  quantity: number;
  avgCost?: number;
  currentPrice?: number;
  marketValue?: number;
  unrealizedPL?: number;
  unrealizedPLPercent?: number;
  /** Change since the previous close, per unit. */
  dayChange?: number;
  dayChangePercent?: number;
  firstBuyDate?: string;
  createdAt?: string;
  notes?: string;
}

export interface Portfolio {
  id: string;
  name: string;
  holdings: Holding[];
}

export interface Transaction {
  id: string;
  type: 'BUY' | 'SELL';
  quantity: number;
  price: number;
  fees: number;
  date: string;
  notes?: string;
}

export interface PerformancePoint {
  timestamp: unknown;
  value: unknown;
}

export interface Performance {
  points: PerformancePoint[];
  /** Percent over the period, chained across cash flows; absent when the server gave none. */
  timeWeightedReturn?: number;
  /** Percent over the period at the one steady rate that grows the start and every flow into the end value. */
  moneyWeightedReturn?: number;
}

export interface HoldingRisk {
  symbol: string;
  weight: number;
  volatility: number;
  beta: number;
  sharpe: number;
  maxDrawdown: number;
}

export interface BenchmarkEntry {
  date: unknown;
  portfolioReturn: number;
  benchmarkReturn: number;
}

export interface SectorShare {
  sector: string;
  weight: number;
  value: number;
}

export interface RiskMetrics {
  sharpeRatio: number;
  sortinoRatio: number;
  alpha: number;
  treynorRatio: number;
  rSquared: number;
  maxDrawdown: number;
  annualizedVolatility: number;
  beta: number;
  holdingRisk: HoldingRisk[];
  benchmarkComparison: BenchmarkEntry[];
  correlationMatrix: { symbols: string[]; matrix: number[][] };
  sectorAllocation: SectorShare[];
}

type Raw = Record<string, unknown>;

const isObject = (value: unknown): value is Raw => typeof value === 'object' && value !== null && !Array.isArray(value);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** A finite number (numeric text included), else undefined. */
export function num(value: unknown): number | undefined {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(n) ? n : undefined;
}

const zero = (value: unknown): number => num(value) ?? 0;
const text = (value: unknown): string | undefined => (typeof value === 'string' ? value : typeof value === 'number' ? String(value) : undefined);

export function parseHolding(raw: unknown): Holding | null {
  if (!isObject(raw)) return null;
  const id = text(raw.id);
  const symbol = text(raw.symbol);
  if (!id || !symbol) return null;
  const holding: Holding = {
    id,
    symbol,
    assetType: (text(raw.assetType) ?? text(raw.type) ?? 'STOCK').toUpperCase(),
    quantity: zero(raw.quantity),
  };
  const name = text(raw.name);
  if (name) holding.name = name;
  const numbers = ['avgCost', 'currentPrice', 'marketValue', 'unrealizedPL', 'unrealizedPLPercent', 'dayChange', 'dayChangePercent'] as const;
  for (const key of numbers) {
    const value = num(raw[key]);
    if (value !== undefined) holding[key] = value;
  }
  for (const key of ['firstBuyDate', 'createdAt', 'notes'] as const) {
    const value = text(raw[key]);
    if (value) holding[key] = value;
  }
  return holding;
}

export function parseHoldings(raw: unknown): Holding[] {
  return list(raw)
    .map(parseHolding)
    .filter((h): h is Holding => h !== null);
}

export function parsePortfolio(raw: unknown): Portfolio | null {
  if (!isObject(raw)) return null;
  const id = text(raw.id);
  if (!id) return null;
  return { id, name: text(raw.name) ?? '', holdings: parseHoldings(raw.holdings) };
}

export function parseTransactions(raw: unknown): Transaction[] {
  const out: Transaction[] = [];
  for (const entry of list(isObject(raw) && Array.isArray(raw.transactions) ? raw.transactions : raw)) {
    if (!isObject(entry)) continue;
    const id = text(entry.id);
    if (!id) continue;
    const transaction: Transaction = {
      id,
      type: entry.type === 'SELL' ? 'SELL' : 'BUY',
      quantity: zero(entry.quantity),
      price: zero(entry.price),
      fees: zero(entry.fees),
      date: text(entry.date) ?? '',
    };
    const notes = text(entry.notes);
    if (notes) transaction.notes = notes;
    out.push(transaction);
  }
  return out;
}

export function parsePerformance(raw: unknown): Performance {
  if (!isObject(raw)) return { points: [] };
  const performance: Performance = {
    points: list(raw.points).filter(isObject).map((p) => ({ timestamp: p.timestamp, value: p.value })),
  };
  const twr = num(raw.timeWeightedReturn);
  const mwr = num(raw.moneyWeightedReturn);
  if (twr !== undefined) performance.timeWeightedReturn = twr;
  if (mwr !== undefined) performance.moneyWeightedReturn = mwr;
  return performance;
}

export function parseRisk(raw: unknown): RiskMetrics {
  const r = isObject(raw) ? raw : {};
  const matrix = isObject(r.correlationMatrix) ? r.correlationMatrix : {};
  return {
    sharpeRatio: zero(r.sharpeRatio),
    sortinoRatio: zero(r.sortinoRatio),
    alpha: zero(r.alpha),
    treynorRatio: zero(r.treynorRatio),
    rSquared: zero(r.rSquared),
    maxDrawdown: zero(r.maxDrawdown),
    annualizedVolatility: zero(r.annualizedVolatility),
    beta: zero(r.beta),
    holdingRisk: list(r.holdingRisk)
      .filter(isObject)
      .map((h) => ({
        symbol: text(h.symbol) ?? '',
        weight: zero(h.weight),
        volatility: zero(h.volatility),
        beta: zero(h.beta),
        sharpe: zero(h.sharpe),
        maxDrawdown: zero(h.maxDrawdown),
      })),
    benchmarkComparison: list(r.benchmarkComparison)
      .filter(isObject)
      .map((b) => ({ date: b.date, portfolioReturn: zero(b.portfolioReturn), benchmarkReturn: zero(b.benchmarkReturn) })),
    correlationMatrix: {
      symbols: list(matrix.symbols).map((s) => text(s) ?? ''),
      matrix: list(matrix.matrix).map((row) => list(row).map(zero)),
    },
    sectorAllocation: list(r.sectorAllocation)
      .filter(isObject)
      .map((s) => ({ sector: text(s.sector) ?? 'Unknown', weight: zero(s.weight), value: zero(s.value) })),
  };
}
