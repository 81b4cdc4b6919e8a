// Returns over fixed windows and the annualised volatility from the panel's daily bars.
import { orderBars, type Bar } from '../../market';

export interface PerformanceRow {
  label: '1W' | '1M' | '3M' | 'All';
  change: number | null;
  high: number | null;
  low: number | null;
}

const DAY_S = 86_400;
const WINDOWS: Array<[PerformanceRow['label'], number | null]> = [
  ['1W', 7],
  ['1M', 30],
  ['3M', 90],
  ['All', null],
];

export function performanceRows(rawBars: readonly Bar[], price: number): PerformanceRow[] {
  const bars = orderBars(rawBars);
  if (bars.length === 0) return [];
  const last = bars[bars.length - 1].time;
  return WINDOWS.map(([label, days]) => {
    const window = days === null ? bars : bars.filter((b) => b.time >= last - days * DAY_S);
    if (window.length < 2) return { label, change: null, high: null, low: null };
    const open = window[0].open;
    return {
      label,
      change: open ? ((price - open) / open) * 100 : null,
      high: Math.max(...window.map((b) => b.high)),
      low: Math.min(...window.map((b) => b.low)),
    };
  });
}

/** Annualised volatility in percent, or null with fewer than 20 bars or 6 daily returns. */
export function annualisedVolatility(rawBars: readonly Bar[]): number | null {
  const bars = orderBars(rawBars);
  if (bars.length < 20) return null;
  const returns: number[] = [];
  for (let i = 1; i < bars.length; i += 1) {
    const before = bars[i - 1].close;
    if (before) returns.push(bars[i].close / before - 1);
  }
  if (returns.length <= 5) return null;
  const mean = returns.reduce((a, b) => a + b, 0) / returns.length;
  const variance = returns.reduce((a, r) => a + (r - mean) ** 2, 0) / returns.length;
  return Math.sqrt(variance) * Math.sqrt(252) * 100;
}
