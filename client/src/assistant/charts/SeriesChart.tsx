// An answer's drawn chart: candles with volume and indicator lines, or several percent lines. It
// uses the kit's theme and its normalised series; the options are those of an answer chart
// (fixed height, no scrolling or zooming).
import { useEffect, useRef } from 'react';
import { CandlestickSeries, HistogramSeries, LineSeries, LineStyle, createChart, type IChartApi } from 'lightweight-charts';
import { useLanguage } from '../../core';
import { chartOptions, type Candle, type ValuePoint } from '../../ui';
import { safeColor } from '../../ui/safeColor';
import { ANSWER_CHART_HEIGHT } from './LazySeriesChart';
import { LINE_COLOURS, onPriceScale, type IndicatorLine } from './payload';

const FIXED = { handleScroll: false, handleScale: false } as const;

function useChart(build: (chart: IChartApi) => void, deps: unknown[], decimals = 2) {
  const language = useLanguage();
  const container = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!container.current) return;
    const chart = createChart(container.current, { ...chartOptions(language, decimals), ...FIXED, height: ANSWER_CHART_HEIGHT, autoSize: true });
    chart.applyOptions({
      layout: { background: { color: 'transparent' }, fontSize: 10 },
      grid: { vertLines: { color: 'rgba(42, 46, 57, 0.3)' }, horzLines: { color: 'rgba(42, 46, 57, 0.3)' } },
      crosshair: { vertLine: { color: '#d4a847', style: LineStyle.Dashed }, horzLine: { color: '#d4a847', style: LineStyle.Dashed } },
      rightPriceScale: { borderVisible: false },
      timeScale: { borderVisible: false, visible: true },
    });
    build(chart);
    chart.timeScale().fitContent();
    return () => chart.remove();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [language, decimals, ...deps]);
  return container;
}

export function CandleChart({ bars, lines }: { bars: readonly Candle[]; lines: readonly IndicatorLine[] }) {
  const container = useChart(
    (chart) => {
      const candles = chart.addSeries(CandlestickSeries, {
        upColor: '#22c55e',
        downColor: '#ef4444',
        wickUpColor: '#22c55e',
        wickDownColor: '#ef4444',
        borderVisible: false,
      });
      candles.priceScale().applyOptions({ scaleMargins: { top: 0.05, bottom: 0.3 } });
      candles.setData([...bars]);
      if (bars.some((b) => b.volume !== undefined)) {
        const volume = chart.addSeries(HistogramSeries, { priceScaleId: 'volume', lastValueVisible: false, priceLineVisible: false });
        chart.priceScale('volume').applyOptions({ scaleMargins: { top: 0.7, bottom: 0 } });
        volume.setData(
          bars
            .filter((b) => b.volume !== undefined)
            .map((b) => ({ time: b.time, value: b.volume as number, color: b.close >= b.open ? 'rgba(34, 171, 148, 0.25)' : 'rgba(247, 82, 95, 0.25)' })),
        );
      }
      let next = 0;
      for (const line of lines) {
        const series = chart.addSeries(LineSeries, {
          color: safeColor(line.colour) ?? LINE_COLOURS[next++ % LINE_COLOURS.length],
          lineWidth: 1,
          priceLineVisible: false,
          lastValueVisible: false,
          crosshairMarkerVisible: false,
          priceScaleId: onPriceScale(line.name) ? 'right' : 'indicators',
        });
        series.setData([...line.points]);
      }
    },
    [bars, lines],
  );
  return <div ref={container} className="chat-chart__canvas" style={{ height: ANSWER_CHART_HEIGHT }} data-testid="chat-price-chart" />;
}

export interface PercentLine {
  symbol: string;
  colour: string;
  points: readonly ValuePoint[];
}

export function PercentChart({ lines }: { lines: readonly PercentLine[] }) {
  const container = useChart(
    (chart) => {
      lines.forEach((line, n) => {
        const series = chart.addSeries(LineSeries, {
          color: line.colour,
          lineWidth: 2,
          priceFormat: { type: 'custom', formatter: (v: number) => `${v >= 0 ? '+' : ''}${v.toFixed(2)}%` },
        });
        series.priceScale().applyOptions({ scaleMargins: { top: 0.1, bottom: 0.1 } });
        series.setData([...line.points]);
        if (n === 0) series.createPriceLine({ price: 0, color: '#6b7280', lineStyle: LineStyle.Dashed, lineWidth: 1, axisLabelVisible: true, title: '0%' });
      });
    },
    [lines],
  );
  return <div ref={container} className="chat-chart__canvas" style={{ height: ANSWER_CHART_HEIGHT }} data-testid="chat-comparison-chart" />;
}
