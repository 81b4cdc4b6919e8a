import { describe, expect, it } from 'vitest';
import { chartTime, normaliseCandles, normaliseValues } from './normalise';
import { chartOptions, chartTimeLabel } from './theme';

const T = 1_700_000_000; // seconds
const candle = (time: unknown, close: unknown, volume?: unknown) => ({ time, open: 1, high: 2, low: 0.5, close, volume });

describe('chartTime', () => {
  it.each([
    [T, T],
    [T * 1000, T],
    [T * 1000 + 999, T],
    [`${T}`, T],
    [`${T * 1000}`, T],
    ['2023-11-14T22:13:20Z', T],
    ['2023-11-14', 1_699_920_000],
    [NaN, null],
    [Infinity, null],
    ['yesterday', null],
    [null, null],
    [undefined, null],
  ])('%s → %s', (input, expected) => {
    expect(chartTime(input)).toBe(expected);
  });
});

describe('normaliseCandles', () => {
  it('sorts by time, lets the later of equal times win and reads each time in its own unit', () => {
    const out = normaliseCandles([
      candle(T + 120, 3),
      candle(T * 1000, 1), // milliseconds
      candle(T + 60, 2, 500),
      candle((T + 120) * 1000, 4), // same time as the first, later in the list
      candle(T, 9), // same time as the milliseconds one, later
    ]);
    expect(out.map((c) => [c.time, c.close])).toEqual([
      [T, 9],
      [T + 60, 2],
      [T + 120, 4],
    ]);
    expect(out[1].volume).toBe(500);
    expect('volume' in out[0]).toBe(false);
  });

  it('drops candles with an unreadable time or price and keeps those with an unreadable volume', () => {
    const out = normaliseCandles([
      candle(NaN, 1),
      candle(T, NaN),
      candle(T + 1, Infinity),
      { time: T + 2, open: 1, high: null, low: 1, close: 1 },
      candle('soon', 1),
      candle(T + 3, '5.5', 'n/a'),
      null as never,
      candle(T + 4, 6, NaN),
    ]);
    expect(out).toEqual([
      { time: T + 3, open: 1, high: 2, low: 0.5, close: 5.5 },
      { time: T + 4, open: 1, high: 2, low: 0.5, close: 6 },
    ]);
  });

  it('accepts a missing or empty series', () => {
    expect(normaliseCandles(undefined)).toEqual([]);
    expect(normaliseValues([])).toEqual([]);
  });
});

describe('normaliseValues', () => {
  it('sorts, de-duplicates and drops non-finite values', () => {
    expect(
      normaliseValues([
        { time: T + 2, value: 3 },
        { time: (T + 1) * 1000, value: 2 },
        { time: T + 1, value: 2.5 },
        { time: T, value: NaN },
        { time: T + 3, value: -Infinity },
        { time: T + 4, value: undefined },
      ]),
    ).toEqual([
      { time: T + 1, value: 2.5 },
      { time: T + 2, value: 3 },
    ]);
  });
});

describe('chart theme', () => {
  it('names months in the interface language and keeps US digit grouping for prices', () => {
    const day = 1_709_596_800; // 2024-03-05 00:00 UTC
    expect(chartTimeLabel('en')(day as never)).toBe('Mar 5, 2024');
    expect(chartTimeLabel('es')(day as never)).toBe('5 mar 2024');
    expect(chartTimeLabel('en')((day + 14 * 3600 + 30 * 60) as never)).toBe('Mar 5, 2024, 14:30');
    for (const language of ['en', 'es'] as const) {
      const options = chartOptions(language, 4);
      expect(options.localization?.locale).toBe(language === 'en' ? 'en-US' : 'es-ES');
      expect((options.localization?.priceFormatter as (price: number) => string)(12345.6)).toBe('12,345.6000');
    }
  });
});
