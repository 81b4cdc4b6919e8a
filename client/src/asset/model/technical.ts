// The technical bias and the row states of the technical analysis section, from the technical summary.
import { num, rec, text } from './records';

export interface TechnicalSummary {
  rsi?: { value?: number; interpretation?: string };
  sma?: { sma20?: number; sma50?: number; sma200?: number };
  macd?: { value?: number; signal?: number; histogram?: number; interpretation?: string };
  bbands?: { upper?: number; middle?: number; lower?: number; position?: string };
}

/** The summary with every number checked; parts without numbers are dropped. */
export function readTechnicalSummary(body: unknown): TechnicalSummary | null {
  const root = rec(body);
  if (!root) return null;
  const rsi = rec(root.rsi);
  const sma = rec(root.sma);
  const macd = rec(root.macd);
  const bb = rec(root.bbands);
  const summary: TechnicalSummary = {};
  if (rsi && num(rsi.value) !== undefined) summary.rsi = { value: num(rsi.value), interpretation: text(rsi.interpretation) };
  if (sma) {
    const s = { sma20: num(sma.sma20), sma50: num(sma.sma50), sma200: num(sma.sma200) };
    if (Object.values(s).some((v) => v !== undefined)) summary.sma = s;
  }
  if (macd && (num(macd.value) !== undefined || num(macd.histogram) !== undefined)) {
    summary.macd = { value: num(macd.value), signal: num(macd.signal), histogram: num(macd.histogram), interpretation: text(macd.interpretation) };
  }
  if (bb && num(bb.upper) !== undefined && num(bb.lower) !== undefined) {
    summary.bbands = { upper: num(bb.upper), middle: num(bb.middle), lower: num(bb.lower), position: text(bb.position) };
  }
  return Object.keys(summary).length > 0 ? summary : null;
}

export type Bias = 'BULLISH' | 'BEARISH' | 'NEUTRAL';

export function technicalScore(summary: TechnicalSummary, price: number | undefined): { bull: number; bear: number; bias: Bias } {
  let bull = 0;
  let bear = 0;
  const rsi = summary.rsi?.value;
  if (rsi !== undefined) {
    if (rsi <= 30) bull += 1;
    if (rsi >= 70) bear += 1;
    if (rsi < 45) bear += 0.5;
    if (rsi > 55) bull += 0.5;
  }
  if (price !== undefined && price > 0) {
    const weights: Array<[number | undefined, number]> = [
      [summary.sma?.sma20, 0.5],
      [summary.sma?.sma50, 1],
      [summary.sma?.sma200, 1.5],
    ];
    for (const [average, weight] of weights) {
      if (average === undefined || average <= 0) continue;
      if (price > average) bull += weight;
      else bear += weight;
    }
  }
  const macd = summary.macd;
  if (macd?.histogram !== undefined) {
    if (macd.histogram > 0) bull += 1;
    else bear += 1;
  }
  if (macd?.value !== undefined) {
    if (macd.value > 0) bull += 1;
    else bear += 1;
  }
  if (summary.bbands?.position === 'below_lower') bull += 1;
  if (summary.bbands?.position === 'above_upper') bear += 1;
  const bias: Bias = bull > bear + 1 ? 'BULLISH' : bear > bull + 1 ? 'BEARISH' : 'NEUTRAL';
  return { bull, bear, bias };
}

export type MacdState = 'BULLISH' | 'RECOVERING' | 'WEAKENING' | 'BEARISH';

export function macdState(value: number | undefined, histogram: number | undefined): MacdState {
  const h = histogram ?? 0;
  const v = value ?? 0;
  if (h > 0) return v > 0 ? 'BULLISH' : 'RECOVERING';
  return v > 0 ? 'WEAKENING' : 'BEARISH';
}

export type Alignment = 'ALIGNED UP' | 'ALIGNED DOWN' | 'MIXED';

export function smaAlignment(sma: TechnicalSummary['sma']): Alignment {
  const { sma20: a, sma50: b, sma200: c } = sma ?? {};
  if (a === undefined || b === undefined || c === undefined) return 'MIXED';
  if (a > b && b > c) return 'ALIGNED UP';
  if (a < b && b < c) return 'ALIGNED DOWN';
  return 'MIXED';
}

export const goldenCross = (sma: TechnicalSummary['sma']): boolean =>
  sma?.sma50 !== undefined && sma.sma200 !== undefined && sma.sma200 > 0 && sma.sma50 > sma.sma200;

export type BandState = 'ABOVE UPPER' | 'BELOW LOWER' | 'WITHIN BANDS';

export const bandState = (position: string | undefined): BandState =>
  position === 'above_upper' ? 'ABOVE UPPER' : position === 'below_lower' ? 'BELOW LOWER' : 'WITHIN BANDS';

/** Where a value sits between two bounds, as a percentage clamped to 0–100 (50 when the bounds meet). */
export function rangePercent(value: number, low: number, high: number): number {
  if (!(high > low)) return 50;
  return Math.min(100, Math.max(0, ((value - low) / (high - low)) * 100));
}
