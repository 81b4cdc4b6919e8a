import { describe, expect, it } from 'vitest';
import { goldenCross, macdState, readTechnicalSummary, smaAlignment, technicalScore, type TechnicalSummary } from './technical';

describe('technical bias', () => {
  const cases: Array<[string, TechnicalSummary, number | undefined, { bull: number; bear: number; bias: string }]> = [
    [
      'oversold RSI, price above every average, positive MACD',
      { rsi: { value: 25 }, sma: { sma20: 90, sma50: 85, sma200: 80 }, macd: { value: 1, histogram: 0.5 } },
      100,
      // RSI ≤ 30 +1, 20 +0.5, 50 +1, 200 +1.5, histogram +1, value +1; RSI < 45 also counts +0.5 for the bears.
      { bull: 6, bear: 0.5, bias: 'BULLISH' },
    ],
    ['neutral RSI alone', { rsi: { value: 50 } }, undefined, { bull: 0, bear: 0, bias: 'NEUTRAL' }],
    ['averages ignored without a price', { sma: { sma20: 90, sma50: 85, sma200: 80 } }, 0, { bull: 0, bear: 0, bias: 'NEUTRAL' }],
    [
      'overbought, below the averages, negative MACD, above the upper band',
      { rsi: { value: 75 }, sma: { sma20: 110, sma50: 120, sma200: 130 }, macd: { value: -1, histogram: -0.2 }, bbands: { upper: 1, lower: 0, position: 'above_upper' } },
      100,
      { bull: 0.5, bear: 7, bias: 'BEARISH' },
    ],
    [
      'a lead of exactly one point stays neutral',
      { macd: { value: 1, histogram: 1 }, bbands: { upper: 1, lower: 0, position: 'above_upper' } },
      undefined,
      { bull: 2, bear: 1, bias: 'NEUTRAL' },
    ],
    [
      'half points decide: 2.5 against 1',
      { rsi: { value: 60 }, macd: { value: 1, histogram: 1 }, bbands: { upper: 1, lower: 0, position: 'above_upper' } },
      undefined,
      { bull: 2.5, bear: 1, bias: 'BULLISH' },
    ],
    ['an average of 0 does not count', { sma: { sma20: 0, sma50: 0, sma200: 50 } }, 100, { bull: 1.5, bear: 0, bias: 'BULLISH' }],
    ['below the lower band helps the bulls', { bbands: { upper: 1, lower: 0, position: 'below_lower' } }, undefined, { bull: 1, bear: 0, bias: 'NEUTRAL' }],
  ];
  it.each(cases)('%s', (_name, summary, price, expected) => {
    expect(technicalScore(summary, price)).toEqual(expected);
  });

  it.each([
    [1, 1, 'BULLISH'],
    [-1, 1, 'RECOVERING'],
    [1, -1, 'WEAKENING'],
    [-1, -1, 'BEARISH'],
    [0, 0, 'BEARISH'],
  ] as const)('MACD value %d with histogram %d is %s', (value, histogram, state) => {
    expect(macdState(value, histogram)).toBe(state);
  });

  it('names the alignment and the golden cross', () => {
    expect(smaAlignment({ sma20: 3, sma50: 2, sma200: 1 })).toBe('ALIGNED UP');
    expect(smaAlignment({ sma20: 1, sma50: 2, sma200: 3 })).toBe('ALIGNED DOWN');
    expect(smaAlignment({ sma20: 2, sma50: 3, sma200: 1 })).toBe('MIXED');
    expect(goldenCross({ sma20: 2, sma50: 3, sma200: 1 })).toBe(true);
    expect(goldenCross({ sma50: 3, sma200: 0 })).toBe(false);
  });

  it('reads numeric texts and drops parts without numbers', () => {
    expect(readTechnicalSummary({ rsi: { value: '42.5', interpretation: 'neutral' }, macd: { value: 'NaN' }, sma: {} })).toEqual({
      rsi: { value: 42.5, interpretation: 'neutral' },
    });
    expect(readTechnicalSummary({ error: 'x' })).toBeNull();
    expect(readTechnicalSummary([1, 2])).toBeNull();
  });
});
