// The bot portfolio records as the server sends them, read defensively: a missing or mistyped field
// becomes null (or an empty list) instead of reaching a view as something else.
import { parseSignals, parseThesis, type Thesis } from './parse';

export type BotKind = 'STOCKS' | 'CRYPTO';

export interface BotSummary {
  id: string;
  kind: string;
  name: string;
  status: string;
  currentNavUsd: number | null;
  cashUsd: number | null;
  lastDecisionAt: string | null;
  killSwitchActive: boolean;
  totalReturnPct: number | null;
  ytdReturnPct: number | null;
}

export interface BotPosition {
  ticker: string;
  qty: number | null;
  entryPrice: number | null;
  currentPrice: number | null;
  unrealizedPnl: number | null;
  unrealizedPnlPct: number | null;
  weight: number | null;
  daysHeld: number | null;
}

export interface BotTrade {
  id: string;
  ticker: string;
  side: string;
  qty: number | null;
  status: string;
  openedAt: string | null;
  closedAt: string | null;
  entryPrice: number | null;
  exitPrice: number | null;
  realizedPnl: number | null;
  conviction: number | null;
  thesis: Thesis;
  signals: string[];
}

export interface BotMetrics {
  alpha: number | null;
  winRate: number | null;
  sharpe30d: number | null;
  sortino30d: number | null;
  calmar: number | null;
  maxDdPct: number | null;
  beta: number | null;
  avgHoldDays: number | null;
  avgWin: number | null;
  avgLoss: number | null;
  totalTrades: number | null;
}

export interface BotPerformance {
  equity: Array<{ asOf: string; cumulativeReturnPct: number; benchmarkReturnPct: number }>;
  drawdown: Array<{ asOf: string; ddPct: number }>;
}

export interface TradesPage {
  trades: BotTrade[];
  nextCursor: string | null;
}

type Rec = Record<string, unknown>;
const isRecord = (v: unknown): v is Rec => typeof v === 'object' && v !== null && !Array.isArray(v);
const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const str = (v: unknown): string | null => (typeof v === 'string' ? v : null);

export function parseSummary(raw: unknown): BotSummary | null {
  if (!isRecord(raw) || typeof raw.id !== 'string' || !raw.id) return null;
  return {
    id: raw.id,
    kind: str(raw.kind) ?? '',
    name: str(raw.name) ?? '',
    status: str(raw.status) ?? '',
    currentNavUsd: num(raw.currentNavUsd),
    cashUsd: num(raw.cashUsd),
    lastDecisionAt: str(raw.lastDecisionAt),
    killSwitchActive: raw.killSwitchActive === true,
    totalReturnPct: num(raw.totalReturnPct),
    ytdReturnPct: num(raw.ytdReturnPct),
  };
}

export const parseSummaries = (raw: unknown): BotSummary[] =>
  Array.isArray(raw) ? raw.map(parseSummary).filter((s): s is BotSummary => s !== null) : [];

export function parsePositions(raw: unknown): BotPosition[] {
  if (!Array.isArray(raw)) return [];
  return raw.filter(isRecord).map((p) => ({
    ticker: str(p.ticker) ?? '',
    qty: num(p.qty),
    entryPrice: num(p.entryPrice),
    currentPrice: num(p.currentPrice),
    unrealizedPnl: num(p.unrealizedPnl),
    unrealizedPnlPct: num(p.unrealizedPnlPct),
    weight: num(p.weight),
    daysHeld: num(p.daysHeld),
  }));
}

export function parseTrade(raw: unknown): BotTrade | null {
  if (!isRecord(raw) || typeof raw.id !== 'string') return null;
  return {
    id: raw.id,
    ticker: str(raw.ticker) ?? '',
    side: str(raw.side) ?? '',
    qty: num(raw.qty),
    status: str(raw.status) ?? '',
    openedAt: str(raw.openedAt),
    closedAt: str(raw.closedAt),
    entryPrice: num(raw.entryPrice),
    exitPrice: num(raw.exitPrice),
    realizedPnl: num(raw.realizedPnl),
    conviction: num(raw.conviction),
    thesis: parseThesis(raw.thesis),
    signals: parseSignals(raw.signals),
  };
}

export function parseTradesPage(raw: unknown): TradesPage {
  const body = isRecord(raw) ? raw : {};
  const list = Array.isArray(body.trades) ? body.trades : [];
  return {
    trades: list.map(parseTrade).filter((t): t is BotTrade => t !== null),
    nextCursor: typeof body.nextCursor === 'string' && body.nextCursor ? body.nextCursor : null,
  };
}

export function parseMetrics(raw: unknown): BotMetrics {
  const m = isRecord(raw) ? raw : {};
  return {
    alpha: num(m.alpha),
    winRate: num(m.winRate),
    sharpe30d: num(m.sharpe30d),
    sortino30d: num(m.sortino30d),
    calmar: num(m.calmar),
    maxDdPct: num(m.maxDdPct),
    beta: num(m.beta),
    avgHoldDays: num(m.avgHoldDays),
    avgWin: num(m.avgWin),
    avgLoss: num(m.avgLoss),
    totalTrades: num(m.totalTrades),
  };
}

export function parsePerformance(raw: unknown): BotPerformance {
  const p = isRecord(raw) ? raw : {};
  const equity = (Array.isArray(p.equity) ? p.equity : []).filter(isRecord).flatMap((e) => {
    const asOf = str(e.asOf);
    const c = num(e.cumulativeReturnPct);
    const b = num(e.benchmarkReturnPct);
    return asOf && c !== null ? [{ asOf, cumulativeReturnPct: c, benchmarkReturnPct: b ?? 0 }] : [];
  });
  const drawdown = (Array.isArray(p.drawdown) ? p.drawdown : []).filter(isRecord).flatMap((d) => {
    const asOf = str(d.asOf);
    const dd = num(d.ddPct);
    return asOf && dd !== null ? [{ asOf, ddPct: dd }] : [];
  });
  return { equity, drawdown };
}
