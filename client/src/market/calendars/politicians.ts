// Politician trades: the overview's list, or the merged lists of a few large stocks when the
// overview carries none, with the name filter and the disclosure delay.
import { isRecord } from '../dashboard/overview';
import { daysBetween } from './calendarDates';

export interface PoliticianTrade {
  politician: string;
  chamber: string | null;
  party: string | null;
  type: string | null;
  ticker: string | null;
  assetName: string | null;
  amount: string | null;
  transactionDate: string | null;
  disclosureDate: string | null;
}

/** The stocks asked one by one when the overview has no trades. */
export const FALLBACK_SYMBOLS = ['AAPL', 'MSFT', 'NVDA', 'GOOGL', 'TSLA', 'AMZN', 'META'] as const;
export const FALLBACK_LIMIT = 10;
export const PAGE_SIZE = 10;

const text = (value: unknown): string | null => (typeof value === 'string' && value.trim() ? value.trim() : null);

export function readTrades(list: unknown): PoliticianTrade[] {
  if (!Array.isArray(list)) return [];
  const out: PoliticianTrade[] = [];
  for (const row of list) {
    if (!isRecord(row)) continue;
    const politician = text(row.politician) ?? text(row.officialName);
    if (!politician) continue;
    out.push({
      politician,
      chamber: text(row.chamber),
      party: text(row.party),
      type: text(row.type) ?? text(row.transactionType),
      ticker: text(row.ticker)?.toUpperCase() ?? null,
      assetName: text(row.assetName),
      amount: text(row.amount),
      transactionDate: text(row.transactionDate),
      disclosureDate: text(row.disclosureDate),
    });
  }
  return out;
}

/** Several lists as one: a trade met twice (same politician, ticker and day) is kept once; newest first. */
export function mergeTrades(lists: PoliticianTrade[][]): PoliticianTrade[] {
  const seen = new Set<string>();
  const out: PoliticianTrade[] = [];
  for (const trade of lists.flat()) {
    const key = `${trade.politician}|${trade.ticker ?? ''}|${trade.transactionDate ?? ''}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(trade);
  }
  return out.sort((a, b) => (b.transactionDate ?? '').localeCompare(a.transactionDate ?? ''));
}

export function filterTrades(trades: PoliticianTrade[], query: string): PoliticianTrade[] {
  const q = query.trim().toLowerCase();
  if (!q) return trades;
  return trades.filter((t) => [t.politician, t.ticker, t.party, t.chamber].some((field) => field?.toLowerCase().includes(q)));
}

export const partyLetter = (party: string | null): 'D' | 'R' | 'I' | '?' =>
  party === 'Democrat' ? 'D' : party === 'Republican' ? 'R' : party === 'Independent' ? 'I' : '?';

export type TradeAction = 'bought' | 'sold' | 'exchanged';
export const tradeAction = (type: string | null): TradeAction => (type === 'Purchase' ? 'bought' : type === 'Sale' ? 'sold' : 'exchanged');

/** Whole days from the trade to its disclosure, and how late that is. */
export function filingDelay(trade: Pick<PoliticianTrade, 'transactionDate' | 'disclosureDate'>): { days: number; band: 'prompt' | 'late' | 'overdue' } | null {
  const from = trade.transactionDate?.slice(0, 10);
  const to = trade.disclosureDate?.slice(0, 10);
  if (!from || !to) return null;
  const days = daysBetween(from, to);
  if (!Number.isFinite(days)) return null;
  return { days, band: days <= 15 ? 'prompt' : days <= 45 ? 'late' : 'overdue' };
}
