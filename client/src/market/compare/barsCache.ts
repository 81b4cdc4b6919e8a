// Bars for Quick Compare, shared by both modes for a minute and bounded in size.
import type { Bar, ChartRange } from '../data/types';

export const BARS_FRESH_MS = 60_000;
export const BARS_CACHE_SIZE = 50;

export function createBarsCache(load: (symbol: string, type: string, range: ChartRange) => Promise<Bar[]>, now: () => number = Date.now) {
  const entries = new Map<string, { at: number; bars: Promise<Bar[]> }>();
  return (symbol: string, type: string, range: ChartRange): Promise<Bar[]> => {
    const key = `${type}|${symbol}|${range}`;
    const held = entries.get(key);
    if (held && now() - held.at < BARS_FRESH_MS) return held.bars;
    const bars = load(symbol, type, range);
    entries.delete(key);
    entries.set(key, { at: now(), bars });
    // A failure is not kept, so the next look asks again.
    bars.catch(() => entries.get(key)?.bars === bars && entries.delete(key));
    while (entries.size > BARS_CACHE_SIZE) entries.delete(entries.keys().next().value as string);
    return bars;
  };
}
