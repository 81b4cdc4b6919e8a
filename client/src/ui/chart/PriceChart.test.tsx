// @vitest-environment jsdom
// The chart library draws on a canvas, which the test DOM lacks; a recording stand-in shows what the
// component hands it. What the data looks like on screen is the normalisers' job, tested on their own.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLocaleOverride } from '../../core';
import { PriceChart } from './PriceChart';

const library = vi.hoisted(() => {
  const charts: {
    options: Record<string, unknown>[];
    series: { type: string; options: Record<string, unknown>; data: unknown[][]; lines: Record<string, unknown>[] }[];
    scales: Record<string, unknown[]>;
    fits: number;
    removed: boolean;
  }[] = [];
  return { charts };
});

vi.mock('lightweight-charts', async (importOriginal) => {
  const actual = await importOriginal<typeof import('lightweight-charts')>();
  const kind = (definition: unknown) =>
    (Object.entries({
      Candlestick: actual.CandlestickSeries,
      Histogram: actual.HistogramSeries,
      Line: actual.LineSeries,
      Area: actual.AreaSeries,
    }).find(([, value]) => value === definition) ?? ['?'])[0];
  return {
    ...actual,
    createChart: () => {
      const record = { options: [] as Record<string, unknown>[], series: [] as (typeof library.charts)[number]['series'], scales: {} as Record<string, unknown[]>, fits: 0, removed: false };
      library.charts.push(record);
      const scale = (id: string) => ({ applyOptions: (options: unknown) => void (record.scales[id] ??= []).push(options) });
      return {
        applyOptions: (options: Record<string, unknown>) => void record.options.push(options),
        addSeries: (definition: unknown, options: Record<string, unknown> = {}) => {
          const series = { type: kind(definition), options, data: [] as unknown[][], lines: [] as Record<string, unknown>[] };
          record.series.push(series);
          return {
            setData: (data: unknown[]) => void series.data.push(data),
            priceScale: () => scale('right'),
            createPriceLine: (line: Record<string, unknown>) => (series.lines.push(line), line),
            removePriceLine: (line: Record<string, unknown>) => void series.lines.splice(series.lines.indexOf(line), 1),
          };
        },
        removeSeries: () => undefined,
        priceScale: scale,
        timeScale: () => ({ fitContent: () => void record.fits++ }),
        remove: () => void (record.removed = true),
      };
    },
  };
});

afterEach(() => {
  cleanup();
  library.charts.length = 0;
  setLocaleOverride('auto');
});

const T = 1_700_000_000;

describe('PriceChart', () => {
  it('draws normalised candles with volume on its own scale and refits only for a new series', () => {
    const bars = [
      { time: (T + 60) * 1000, open: 2, high: 3, low: 1, close: 1.5, volume: 10 },
      { time: T, open: 1, high: 2, low: 0.5, close: 2, volume: 20 },
      { time: T + 30, open: NaN, high: 2, low: 1, close: 1 },
    ];
    const view = render(<PriceChart kind="candles" data={bars} decimals={3} />);
    const [chart] = library.charts;
    const [candles, volume] = chart.series;
    expect(candles.type).toBe('Candlestick');
    expect(candles.data.at(-1)).toEqual([
      { time: T, open: 1, high: 2, low: 0.5, close: 2, volume: 20 },
      { time: T + 60, open: 2, high: 3, low: 1, close: 1.5, volume: 10 },
    ]);
    expect(volume.type).toBe('Histogram');
    expect(volume.options.priceScaleId).toBe('volume');
    expect(chart.scales.volume).toHaveLength(1);
    expect((volume.data.at(-1) as { value: number }[]).map((bar) => bar.value)).toEqual([20, 10]);
    expect(chart.fits).toBe(1);

    view.rerender(<PriceChart kind="candles" data={[...bars, { time: T + 120, open: 1, high: 1, low: 1, close: 1 }]} decimals={3} />);
    expect(candles.data.at(-1)).toHaveLength(3);
    expect(chart.fits).toBe(1);

    view.unmount();
    expect(chart.removed).toBe(true);
  });

  it('follows the interface language', () => {
    render(<PriceChart kind="line" data={[{ time: T, value: 1 }]} />);
    const [chart] = library.charts;
    expect(chart.series[0].type).toBe('Line');
    const locale = () => (chart.options.at(-1)?.localization as { locale: string }).locale;
    expect(locale()).toBe('en-US');
    act(() => setLocaleOverride('es'));
    expect(locale()).toBe('es-ES');
  });

  it('draws overlay lines on the main scale, in the given colours, in a fixed view', () => {
    const data = [{ time: '2026-01-02', value: 101 }, { time: '2026-01-01', value: 100 }];
    render(<PriceChart kind="area" color="#f2c14e" still data={data} overlays={[{ data: [{ time: '2026-01-01', value: 100 }], color: '#22d3ee' }]} />);
    const [chart] = library.charts;
    const [main, overlay] = chart.series;
    expect(main).toMatchObject({ type: 'Area', options: { lineColor: '#f2c14e', topColor: '#f2c14e40' } });
    expect(overlay).toMatchObject({ type: 'Line', options: { color: '#22d3ee' } });
    expect(overlay.data.at(-1)).toEqual([{ time: Date.UTC(2026, 0, 1) / 1000, value: 100 }]);
    expect(chart.options.at(-1)).toMatchObject({ handleScroll: false, handleScale: false });
  });

  it('draws price lines in their styles and replaces them when they change', () => {
    const bars = [{ time: T, open: 1, high: 2, low: 0.5, close: 2 }];
    const line = (price: number, style: 'solid' | 'dotted' | 'dashed') => ({ price, title: `L${price}`, color: 'rgba(1,2,3,0.5)', lineWidth: 2 as const, style, axisLabel: false });
    const view = render(<PriceChart kind="candles" data={bars} priceLines={[line(1, 'dotted'), line(2, 'dashed')]} />);
    const [candles] = library.charts[0].series;
    expect(candles.lines).toEqual([
      { price: 1, title: 'L1', color: 'rgba(1,2,3,0.5)', lineWidth: 2, lineStyle: 1, axisLabelVisible: false },
      { price: 2, title: 'L2', color: 'rgba(1,2,3,0.5)', lineWidth: 2, lineStyle: 2, axisLabelVisible: false },
    ]);
    view.rerender(<PriceChart kind="candles" data={bars} priceLines={[line(3, 'solid')]} />);
    expect(candles.lines.map((l) => [l.price, l.lineStyle])).toEqual([[3, 0]]);
  });
});
