// The dashboard widget's reading of the holdings list. That list may come in an older shape (average
// price, current value, change fields under other names), so each figure has its fallbacks. The day
// change is per unit, as in the panel, and is multiplied by the quantity here too.
import { num } from './types';

export interface WidgetHolding {
  symbol: string;
  assetType: string;
  value: number;
  dayPercent: number;
  /** This holding's move today in money: per-unit change × quantity. */
  dayMoney: number;
}

export interface WidgetFigures {
  holdings: WidgetHolding[];
  value: number;
  dayChange: number;
  dayPercent: number;
}

type Raw = Record<string, unknown>;

export function widgetHolding(raw: Raw): WidgetHolding | null {
  if (typeof raw.symbol !== 'string' || !raw.symbol) return null;
  const quantity = num(raw.quantity) ?? 0;
  const cost = num(raw.avgCost) ?? num(raw.avgPrice) ?? 0;
  const value = num(raw.marketValue) ?? num(raw.currentValue) ?? quantity * cost;
  const perUnit = num(raw.dayChange) ?? num(raw.changeAbs) ?? 0;
  const assetType = typeof raw.assetType === 'string' ? raw.assetType : typeof raw.type === 'string' ? raw.type : 'STOCK';
  return {
    symbol: raw.symbol,
    assetType: assetType.toUpperCase(),
    value,
    dayPercent: num(raw.dayChangePercent) ?? num(raw.changePct) ?? 0,
    dayMoney: perUnit * quantity,
  };
}

export function widgetFigures(raw: unknown): WidgetFigures {
  const list = Array.isArray(raw) ? raw : [];
  const holdings = list
    .filter((entry): entry is Raw => typeof entry === 'object' && entry !== null)
    .map(widgetHolding)
    .filter((h): h is WidgetHolding => h !== null);
  const value = holdings.reduce((sum, h) => sum + h.value, 0);
  const dayChange = holdings.reduce((sum, h) => sum + h.dayMoney, 0);
  const base = value - dayChange;
  return { holdings, value, dayChange, dayPercent: value > 0 && base > 0 && dayChange !== 0 ? (dayChange / base) * 100 : 0 };
}

/** The five largest by value, and how many more there are. */
export function largestFive(holdings: readonly WidgetHolding[]): { top: WidgetHolding[]; more: number } {
  const top = [...holdings].sort((a, b) => b.value - a.value).slice(0, 5);
  return { top, more: Math.max(0, holdings.length - 5) };
}
