// What one load of an asset holds: the parts the data cache keeps and the on-screen block reads.
import type { Bar, Quote } from '../../market';
import type { TechnicalSummary } from './technical';

/** The stock quote carries the 52-week range beside the common fields. */
export interface AssetQuote extends Quote {
  week52High?: number;
  week52Low?: number;
}

export interface AssetEntry {
  quote: AssetQuote | null;
  bars: Bar[];
  fundamentals: Record<string, unknown> | null;
  forexQuote: Record<string, unknown> | null;
  news: unknown[];
  earnings: unknown;
  ratings: unknown;
  filings: unknown[];
  politicianTrades: unknown[];
  technical: TechnicalSummary | null;
  /** How many of the company requests (fundamentals; earnings with the rest) have ended. */
  companyPartsDone: number;
  /** When the load started, milliseconds since the epoch. */
  fetchedAt: number;
}

export const emptyEntry = (fetchedAt: number): AssetEntry => ({
  quote: null,
  bars: [],
  fundamentals: null,
  forexQuote: null,
  news: [],
  earnings: null,
  ratings: null,
  filings: [],
  politicianTrades: [],
  technical: null,
  companyPartsDone: 0,
  fetchedAt,
});
