// Series as the chart library accepts them. Its time axis rejects unsorted or repeated times and
// breaks on NaN, and backend series arrive in either unit, in any order, with gaps; so every series
// passes through here before it is drawn.
import type { UTCTimestamp } from 'lightweight-charts';
import { toEpochMs } from '../format/time';

export interface CandleInput {
  time: unknown;
  open: unknown;
  high: unknown;
  low: unknown;
  close: unknown;
  volume?: unknown;
}

export interface ValueInput {
  time: unknown;
  value: unknown;
}

export interface Candle {
  time: UTCTimestamp;
  open: number;
  high: number;
  low: number;
  close: number;
  volume?: number;
}

export interface ValuePoint {
  time: UTCTimestamp;
  value: number;
}

/**
 * Whole seconds since the epoch for the time axis. Each value is judged on its own: numbers above
 * 10^12 are milliseconds, smaller ones seconds; numeric texts likewise; other texts are read as dates.
 */
export function chartTime(time: unknown): UTCTimestamp | null {
  const ms = toEpochMs(time);
  return ms === null ? null : (Math.floor(ms / 1000) as UTCTimestamp);
}

function finite(value: unknown): number | null {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(number) ? number : null;
}

/** Ascending by time, one point per time: of points with the same time the later in the input wins. */
function byTime<T extends { time: UTCTimestamp }>(points: Iterable<T>): T[] {
  const latest = new Map<number, T>();
  for (const point of points) latest.set(point.time, point);
  return [...latest.values()].sort((a, b) => a.time - b.time);
}

/** Candles ready to draw; a candle with an unreadable time or price is left out. */
export function normaliseCandles(input: readonly CandleInput[] | null | undefined): Candle[] {
  const candles: Candle[] = [];
  for (const raw of input ?? []) {
    if (!raw || typeof raw !== 'object') continue;
    const time = chartTime(raw.time);
    const open = finite(raw.open);
    const high = finite(raw.high);
    const low = finite(raw.low);
    const close = finite(raw.close);
    if (time === null || open === null || high === null || low === null || close === null) continue;
    const candle: Candle = { time, open, high, low, close };
    const volume = finite(raw.volume);
    if (volume !== null) candle.volume = volume;
    candles.push(candle);
  }
  return byTime(candles);
}

/** Line or area points ready to draw; a point with an unreadable time or value is left out. */
export function normaliseValues(input: readonly ValueInput[] | null | undefined): ValuePoint[] {
  const points: ValuePoint[] = [];
  for (const raw of input ?? []) {
    if (!raw || typeof raw !== 'object') continue;
    const time = chartTime(raw.time);
    const value = finite(raw.value);
    if (time !== null && value !== null) points.push({ time, value });
  }
  return byTime(points);
}
