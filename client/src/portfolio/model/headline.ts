// The figures the panel derives from the holdings: value, profit and loss, today's move, the summary
// strip and the weights. Kept apart from the views so each can be checked against a hand computation.
import { formatMoney } from '../../ui';
import type { Holding } from './types';

/** The true minus sign: a negative amount reads "−$12.00", never a hyphen lost next to the dollar. */
export const MINUS = '\u2212';

/** A holding's value: the backend's market value, else quantity × (last price, else average cost). */
export function holdingValue(h: Holding): number {
  if (h.marketValue !== undefined) return h.marketValue;
  return h.quantity * (h.currentPrice ?? h.avgCost ?? 0);
}

export interface Headline {
  /** Total value V. */
  value: number;
  /** Total unrealised profit and loss T. */
  pnl: number;
  /** Cost C = V − T. */
  cost: number;
  /** T / C × 100 when C > 0, else 0. */
  totalReturnPercent: number;
  /** Today's profit and loss D: per-unit day change × quantity over priced holdings. */
  dayPnl: number;
  /** D / (V − D) × 100 while V − D > 0, else 0 (a portfolio that was worth nothing yesterday has no percent). */
  dayPercent: number;
}

export function headline(holdings: readonly Holding[]): Headline {
  let value = 0;
  let pnl = 0;
  let dayPnl = 0;
  for (const h of holdings) {
    value += holdingValue(h);
    pnl += h.unrealizedPL ?? 0;
    if (h.dayChange !== undefined && h.currentPrice !== undefined) dayPnl += h.dayChange * h.quantity;
  }
  const cost = value - pnl;
  const base = value - dayPnl;
  return {
    value,
    pnl,
    cost,
    totalReturnPercent: cost > 0 ? (pnl / cost) * 100 : 0,
    dayPnl,
    dayPercent: value > 0 && base > 0 ? (dayPnl / base) * 100 : 0,
  };
}

/** "+$1,234.50" or "−$1,234.50": the sign before the dollar, the amount without one. */
export function signedMoney(amount: number): string {
  return `${amount < 0 ? MINUS : '+'}${formatMoney(Math.abs(amount))}`;
}

/** "$1,234.50", with "−" before the dollar for a negative amount. */
export function money(amount: number | undefined): string {
  const value = amount ?? 0;
  return value < 0 ? `${MINUS}${formatMoney(-value)}` : formatMoney(value);
}

/** Green above 0, red below, neutral at 0. */
export type Tone = 'up' | 'down' | 'flat';
export const toneOf = (value: number): Tone => (value > 0 ? 'up' : value < 0 ? 'down' : 'flat');

/** A holding's share of V in percent; 0 while V is 0. */
export function weightOf(h: Holding, totalValue: number): number {
  return totalValue === 0 ? 0 : (holdingValue(h) / totalValue) * 100;
}

export interface SummaryStrip {
  holdings: number;
  costBasis: number;
  /** The holding with the greatest value (the earlier wins a tie) and its whole-percent share of V. */
  largest: { symbol: string; percent: number } | null;
  assetTypes: number;
  winners: number;
  losers: number;
}

export function summaryStrip(holdings: readonly Holding[], totalValue: number): SummaryStrip {
  let largest: Holding | null = null;
  let costBasis = 0;
  let winners = 0;
  let losers = 0;
  for (const h of holdings) {
    costBasis += h.quantity * (h.avgCost ?? 0);
    if ((h.unrealizedPL ?? 0) > 0) winners += 1;
    if ((h.unrealizedPL ?? 0) < 0) losers += 1;
    if (!largest || holdingValue(h) > holdingValue(largest)) largest = h;
  }
  return {
    holdings: holdings.length,
    costBasis,
    largest: largest ? { symbol: largest.symbol, percent: Math.round(weightOf(largest, totalValue)) } : null,
    assetTypes: new Set(holdings.map((h) => h.assetType)).size,
    winners,
    losers,
  };
}

export const ASSET_COLOURS: Record<string, string> = {
  STOCK: '#38bdf8',
  CRYPTO: '#f59e0b',
  FOREX: '#818cf8',
  COMMODITY: '#e8d5a3',
};
export const OTHER_ASSET_COLOUR = '#787b86';
export const DONUT_REST_COLOUR = '#1e222d';

export const assetColour = (assetType: string | undefined): string => ASSET_COLOURS[assetType ?? ''] ?? OTHER_ASSET_COLOUR;

export interface DonutSlice {
  symbol: string;
  assetType: string;
  value: number;
  share: number;
  colour: string;
}

/** Slices of the holdings worth more than 0, as shares of V; largest first unless kept in holding order. */
export function donutSlices(holdings: readonly Holding[], totalValue: number, order: 'share' | 'holding' = 'share'): DonutSlice[] {
  if (totalValue === 0) return [];
  const slices = holdings
    .filter((h) => holdingValue(h) > 0)
    .map((h) => ({ symbol: h.symbol, assetType: h.assetType, value: holdingValue(h), share: (holdingValue(h) / totalValue) * 100, colour: assetColour(h.assetType) }));
  return order === 'share' ? slices.sort((a, b) => b.share - a.share) : slices;
}
