// Quick Compare's stored state: up to four pinned assets, the mode and the window. Reading cleans
// whatever is stored, so a damaged value can never break the widget.
import type { AssetClass } from '../data/types';

export const MAX_PINS = 4;
export const COMPARE_WINDOWS = ['1D', '5D', '1M', '3M', 'YTD', '1Y'] as const;
export type CompareWindow = (typeof COMPARE_WINDOWS)[number];
export type CompareMode = 'price' | 'return';

export interface PinnedAsset {
  symbol: string;
  assetType: AssetClass;
}

export interface CompareState {
  pinnedSymbols: PinnedAsset[];
  mode: CompareMode;
  window: CompareWindow;
}

export const DEFAULT_COMPARE: CompareState = { pinnedSymbols: [], mode: 'return', window: '1M' };
const CLASSES: readonly string[] = ['STOCK', 'CRYPTO', 'FOREX', 'COMMODITY'];

/** Upper-cased, trimmed, unique, at most four; unknown classes read as stocks. */
export function cleanPins(list: readonly { symbol: string; assetType: string }[]): PinnedAsset[] {
  const out: PinnedAsset[] = [];
  for (const item of list) {
    const symbol = item.symbol.trim().toUpperCase();
    if (!symbol || out.some((p) => p.symbol === symbol)) continue;
    if (out.length >= MAX_PINS) break;
    const type = item.assetType.trim().toUpperCase();
    out.push({ symbol, assetType: (CLASSES.includes(type) ? type : 'STOCK') as AssetClass });
  }
  return out;
}

export function readCompareState(stored: unknown): CompareState {
  const r = stored && typeof stored === 'object' && !Array.isArray(stored) ? (stored as Record<string, unknown>) : {};
  const pins = Array.isArray(r.pinnedSymbols)
    ? r.pinnedSymbols.filter(
        (p): p is { symbol: string; assetType: string } =>
          Boolean(p) && typeof p === 'object' && typeof (p as { symbol?: unknown }).symbol === 'string' && typeof (p as { assetType?: unknown }).assetType === 'string',
      )
    : [];
  return {
    pinnedSymbols: cleanPins(pins),
    mode: r.mode === 'price' || r.mode === 'return' ? r.mode : DEFAULT_COMPARE.mode,
    window: (COMPARE_WINDOWS as readonly unknown[]).includes(r.window) ? (r.window as CompareWindow) : DEFAULT_COMPARE.window,
  };
}

export const WINDOW_RANGE: Record<CompareWindow, '1D' | '1W' | '1M' | '3M' | '1Y'> = {
  '1D': '1D',
  '5D': '1W',
  '1M': '1M',
  '3M': '3M',
  YTD: '1Y',
  '1Y': '1Y',
};

const DAY_S = 86_400;

/** The first time (seconds) a window keeps; YTD starts at local midnight of 1 January. */
export function windowStartSeconds(window: CompareWindow, nowMs: number): number {
  const now = nowMs / 1000;
  switch (window) {
    case '1D':
      return now - DAY_S;
    case '5D':
      return now - 5 * DAY_S;
    case '1M':
      return now - 30 * DAY_S;
    case '3M':
      return now - 90 * DAY_S;
    case 'YTD':
      return new Date(new Date(nowMs).getFullYear(), 0, 1).getTime() / 1000;
    case '1Y':
      return now - 365 * DAY_S;
  }
}

/**
 * Percent return from the first finite non-zero close; points before it are empty, and each later
 * point uses the last finite non-zero close seen so far.
 */
export function returnSeries(closes: readonly number[]): Array<number | null> {
  let base: number | null = null;
  let last: number | null = null;
  return closes.map((close) => {
    if (Number.isFinite(close) && close !== 0) {
      base ??= close;
      last = close;
    }
    return base === null || last === null ? null : ((last - base) / base) * 100;
  });
}
