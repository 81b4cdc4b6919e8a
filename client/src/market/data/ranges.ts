import type { AssetClass, ChartRange } from './types';

export interface RangeResolution {
  /** Stocks and crypto: bar timeframe. */
  timeframe: '5Min' | '15Min' | '1Hour' | '1Day';
  /** Forex and commodities: series interval. */
  interval: 'minute' | 'hourly' | 'daily';
}

const RESOLUTION: Record<ChartRange, RangeResolution> = {
  '1D': { timeframe: '5Min', interval: 'minute' },
  '1W': { timeframe: '15Min', interval: 'hourly' },
  '1M': { timeframe: '1Hour', interval: 'hourly' },
  '3M': { timeframe: '1Day', interval: 'daily' },
  '1Y': { timeframe: '1Day', interval: 'daily' },
  '5Y': { timeframe: '1Day', interval: 'daily' },
};

export function resolutionFor(range: ChartRange): RangeResolution {
  return RESOLUTION[range];
}

/** The window's start: the local time moved back by the range, months and years by the local calendar. */
export function windowStart(range: ChartRange, now: Date): Date {
  const start = new Date(now.getTime());
  switch (range) {
    case '1D':
      start.setDate(start.getDate() - 1);
      break;
    case '1W':
      start.setDate(start.getDate() - 7);
      break;
    case '1M':
      start.setMonth(start.getMonth() - 1);
      break;
    case '3M':
      start.setMonth(start.getMonth() - 3);
      break;
    case '1Y':
      start.setFullYear(start.getFullYear() - 1);
      break;
    case '5Y':
      start.setFullYear(start.getFullYear() - 5);
      break;
  }
  return start;
}

/** The UTC calendar date of an instant as YYYY-MM-DD. */
export function isoDate(instant: Date): string {
  return instant.toISOString().slice(0, 10);
}

export function usesDateWindow(type: AssetClass): boolean {
  return type !== 'STOCK';
}
