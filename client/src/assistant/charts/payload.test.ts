import { describe, expect, it } from 'vitest';
import {
  chartPinKind,
  chartsOf,
  chartTitle,
  correlationColour,
  cutRange,
  extremes,
  formatMetric,
  columnLabel,
  onPriceScale,
  readComparison,
  readComparisonTable,
  readCorrelation,
  readPriceChart,
  sortRows,
} from './payload';

const DAY = 86_400;
const T0 = 1_700_000_000 - (1_700_000_000 % DAY);
const bar = (time: unknown, close: number) => ({ time, open: close, high: close + 1, low: close - 1, close });

describe('price chart payloads', () => {
  it('sorts bars, keeps the later of equal times and reads seconds, milliseconds and dates alike', () => {
    const { bars } = readPriceChart({
      bars: [bar(T0 + 2 * DAY, 3), bar((T0 + DAY) * 1000, 2), bar(new Date(T0 * 1000).toISOString(), 1), bar(T0 + DAY, 22), bar('garbage', 9), bar(T0 + 3 * DAY, NaN)],
    });
    expect(bars.map((b) => [b.time - T0, b.close])).toEqual([
      [0, 1],
      [DAY, 22],
      [2 * DAY, 3],
    ]);
  });

  it('takes `data` with `date` when `bars` is missing and text numbers as numbers', () => {
    const { bars } = readPriceChart({ data: [{ date: '2024-03-01', open: '1', high: '2', low: '0.5', close: '1.5' }] });
    expect(bars).toHaveLength(1);
    expect(bars[0].close).toBe(1.5);
  });

  it('expands bands and MACD into their three lines with fixed colours', () => {
    const pts = [{ time: T0, value: 1 }];
    const { lines } = readPriceChart({
      bars: [bar(T0, 1)],
      indicators: [
        { type: 'bbands', data: pts, upperBand: pts, lowerBand: pts },
        { type: 'macd', label: 'MACD 12/26', data: pts, signal: pts, histogram: pts },
        { type: 'rsi', name: 'RSI 14', data: pts },
      ],
    });
    expect(lines.map((l) => [l.name, l.colour])).toEqual([
      ['BBands', '#2196F3'],
      ['BBands Upper', 'rgba(33,150,243,0.4)'],
      ['BBands Lower', 'rgba(33,150,243,0.4)'],
      ['MACD 12/26', '#FF9800'],
      ['MACD Signal', '#E91E63'],
      ['MACD Hist', '#4CAF50'],
      ['RSI 14', undefined],
    ]);
  });

  it('cuts a range by time, or falls back to the last N bars when the cut holds one bar', () => {
    const daily = Array.from({ length: 60 }, (_, i) => bar(T0 + i * DAY, i));
    const series = readPriceChart({ bars: daily, indicatorSeries: [{ name: 'SMA 20', data: daily.map((b) => ({ time: b.time, value: 1 })) }] });
    const week = cutRange(series, '1W');
    expect([week.bars.length, week.lines[0].points.length]).toEqual([8, 8]);

    const stale = readPriceChart({ bars: [...daily.slice(0, 20), bar(T0 + 50 * DAY, 99)] });
    const fallback = cutRange(stale, '1W');
    expect(fallback.bars.map((b) => b.close)).toEqual([14, 15, 16, 17, 18, 19, 99]);
  });

  it.each([
    ['SMA 20', true],
    ['ema(50)', true],
    ['BBands Upper', false],
    ['Bollinger', true],
    ['RSI', false],
    ['MACD', false],
    ['MA', true],
  ])('indicator %s on the price scale: %s', (name, price) => {
    expect(onPriceScale(name)).toBe(price);
  });
});

describe('chart lists and titles', () => {
  it('draws at most three charts of a list', () => {
    expect(chartsOf({ charts: [{}, {}, 3, {}, {}] })).toHaveLength(3);
    expect(chartsOf('nope')).toEqual([]);
    expect(chartsOf({ symbol: 'AAPL' })).toEqual([{ symbol: 'AAPL' }]);
  });

  it.each([
    [{ symbol: 'AAPL' }, 'AAPL chart'],
    [{ symbols: ['BTC', 'ETH'] }, 'BTC chart'],
    [{}, 'Chart'],
  ])('title of %j', (payload, title) => {
    expect(chartTitle(payload)).toBe(title);
  });

  it.each([
    [{ bars: [{ open: 1, high: 1, low: 1, close: 1 }] }, 'chart'],
    [{ bars: [{ open: '1', high: 1, low: 1, close: 1 }] }, 'json'],
    [{ rows: [{ a: 1 }] }, 'table'],
    [[{ a: 1 }], 'table'],
    [{ type: 'correlation_matrix' }, 'json'],
  ])('an answer chart %j pins as %s', (payload, kind) => {
    expect(chartPinKind(payload)).toBe(kind);
  });
});

describe('correlation matrices', () => {
  it.each([
    ['square', ['A', 'B', 'C'], [[1, 0.5, -0.2], [0.5, 1, 0], [-0.2, 0, 1]], true],
    ['3 symbols with a 3×2 matrix', ['A', 'B', 'C'], [[1, 0.5], [0.5, 1], [0, 0]], false],
    ['ragged rows', ['A', 'B'], [[1, 0.5], [0.5]], false],
    ['one symbol', ['A'], [[1]], false],
    ['rows that are not lists', ['A', 'B'], ['x', 'y'], false],
  ])('%s draws: %s', (_name, symbols, matrix, drawn) => {
    expect(readCorrelation({ type: 'correlation_matrix', symbols, matrix }) !== null).toBe(drawn);
  });

  it('keeps unreadable cells as missing and at most three notable pairs', () => {
    const m = readCorrelation({
      symbols: ['A', 'B'],
      matrix: [[1, 'x'], [0.3, 1]],
      notable: { mostPositive: [1, 2, 3, 4].map((n) => ({ a: 'A', b: 'B', correlation: n / 10 })), mostNegative: [{ a: 'A', b: 'B', correlation: 'bad' }] },
      periodDays: 90,
    });
    expect(m?.matrix).toEqual([[1, null], [0.3, 1]]);
    expect([m?.mostPositive.length, m?.mostNegative.length, m?.periodDays]).toEqual([3, 0, 90]);
  });

  it.each([
    [0, 'rgb(245, 245, 244)', '#111827'],
    [1, 'rgb(5, 150, 105)', '#ffffff'],
    [-1, 'rgb(225, 29, 72)', '#ffffff'],
    [0.5, 'rgb(125, 198, 175)', '#111827'],
    [-3, 'rgb(225, 29, 72)', '#ffffff'],
  ])('colour of %d', (value, background, text) => {
    expect(correlationColour(value)).toEqual({ background, text });
  });
});

describe('asset comparison tables', () => {
  const table = readComparisonTable({
    columns: ['return1y', 'volatility', 'avgVolume', 'pe_ratio'],
    columnLabels: { pe_ratio: 'P/E' },
    rows: [
      { symbol: 'A', metrics: { return1y: 10, volatility: 30, avgVolume: 2.5e9, pe_ratio: 20 } },
      { symbol: 'B', metrics: { return1y: null, volatility: 20, avgVolume: 1500 } },
      { symbol: 'C', metrics: { return1y: -5, volatility: 20, avgVolume: 3e6, pe_ratio: '12' } },
    ],
  });

  it('labels columns from the map or the key', () => {
    expect(Object.values(table!.labels)).toEqual(['Return1y', 'Volatility', 'Avg Volume', 'P/E']);
    expect(columnLabel('max_drawdown')).toBe('Max Drawdown');
  });

  it('keeps rows without a number last in both directions', () => {
    expect(sortRows(table!.rows, 'return1y', true).map((r) => r.symbol)).toEqual(['A', 'C', 'B']);
    expect(sortRows(table!.rows, 'return1y', false).map((r) => r.symbol)).toEqual(['C', 'A', 'B']);
  });

  it('marks lower as better for risk metrics', () => {
    expect(extremes(table!.rows, 'volatility')).toEqual({ best: 20, worst: 30 });
    expect(extremes(table!.rows, 'return1y')).toEqual({ best: 10, worst: -5 });
    expect(extremes([{ symbol: 'A', metrics: { x: 1 } }, { symbol: 'B', metrics: { x: 1 } }], 'x')).toBeNull();
  });

  it.each([
    ['return1y', 12.345, '+12.35%'],
    ['dailyPercent', -1, '-1.00%'],
    ['avgVolume', 2.5e9, '2.50B'],
    ['avgVolume', 1500, '1.5K'],
    ['volume', 999, '999'],
    ['pe', 12, '12.00'],
    ['pe', null, '—'],
  ])('formats %s %s as %s', (key, value, text) => {
    expect(formatMetric(key, value)).toBe(text);
  });

  it('draws nothing without columns or rows', () => {
    expect(readComparisonTable({ columns: [], rows: [{ symbol: 'A' }] })).toBeNull();
    expect(readComparisonTable({ columns: ['x'], rows: 'no' })).toBeNull();
  });
});

describe('performance comparisons', () => {
  it('orders groups by the symbols list, leaves out groups starting at zero or too short, and computes percent change', () => {
    const groups = readComparison({
      symbols: ['ETH', 'BTC'],
      seriesMetadata: [{ symbol: 'BTC', color: '#ff0000', changePct: 7.5 }],
      data: [
        { symbol: 'SOL', time: T0, close: 10 },
        { symbol: 'BTC', time: (T0 + DAY) * 1000, close: 110 },
        { symbol: 'BTC', time: T0, close: 100 },
        { symbol: 'ETH', date: '2023-11-14', value: 0 },
        { symbol: 'ETH', time: T0 + 5 * DAY, value: 5 },
        { symbol: 'SOL', time: T0 + DAY, close: 'x' },
        { time: T0, close: 1 },
        { symbol: 'DOGE', time: T0, close: 2 },
        { symbol: 'DOGE', time: T0, close: 4 },
        { symbol: 'DOGE', time: T0 + DAY, close: 6 },
      ],
    });
    expect(groups.map((g) => [g.symbol, g.colour, g.change, g.points.map((p) => p.value)])).toEqual([
      ['BTC', '#ff0000', 7.5, [0, 10]],
      ['DOGE', '#818cf8', 50, [0, 50]],
    ]);
  });
});
