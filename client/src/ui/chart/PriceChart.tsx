// The app's own price chart: candles with volume on a scale of its own, or a line or area. Data goes
// through the normalisers on every change, so a view can hand over a series as the backend sent it.
import { useEffect, useMemo, useRef } from 'react';
import {
  AreaSeries,
  CandlestickSeries,
  HistogramSeries,
  LineSeries,
  createChart,
  type IChartApi,
  type ISeriesApi,
  type SeriesType,
} from 'lightweight-charts';
import { useLanguage } from '../../core';
import { formatVolume } from '../format/numbers';
import { normaliseCandles, normaliseValues, type CandleInput, type ValueInput } from './normalise';
import { CHART_COLORS, chartOptions } from './theme';

export type PriceChartProps = {
  /** Price decimals on the axis and crosshair (see classDecimals). */
  decimals?: number;
  height?: number;
  className?: string;
  ariaLabel?: string;
} & (
  | { kind: 'candles'; data: readonly CandleInput[]; /** Volume under the candles when the bars carry it. */ volume?: boolean }
  | { kind: 'line' | 'area'; data: readonly ValueInput[] }
);

const VOLUME_SCALE = 'volume';

interface Drawn {
  chart: IChartApi;
  main: ISeriesApi<SeriesType>;
  volume?: ISeriesApi<'Histogram'>;
}

function draw(container: HTMLElement, kind: PriceChartProps['kind'], withVolume: boolean): Drawn {
  const chart = createChart(container);
  if (kind === 'candles') {
    const main = chart.addSeries(CandlestickSeries, {
      upColor: CHART_COLORS.up,
      downColor: CHART_COLORS.down,
      borderUpColor: CHART_COLORS.up,
      borderDownColor: CHART_COLORS.down,
      wickUpColor: CHART_COLORS.up,
      wickDownColor: CHART_COLORS.down,
    });
    if (!withVolume) return { chart, main };
    main.priceScale().applyOptions({ scaleMargins: { top: 0.08, bottom: 0.28 } });
    const volume = chart.addSeries(HistogramSeries, { priceScaleId: VOLUME_SCALE, priceFormat: { type: 'custom', formatter: (value: number) => formatVolume(value), minMove: 1 }, lastValueVisible: false, priceLineVisible: false });
    chart.priceScale(VOLUME_SCALE).applyOptions({ scaleMargins: { top: 0.78, bottom: 0 } });
    return { chart, main, volume };
  }
  if (kind === 'area') {
    const main = chart.addSeries(AreaSeries, { lineColor: CHART_COLORS.line, topColor: CHART_COLORS.areaTop, bottomColor: CHART_COLORS.areaBottom, lineWidth: 2 });
    return { chart, main };
  }
  return { chart, main: chart.addSeries(LineSeries, { color: CHART_COLORS.line, lineWidth: 2 }) };
}

export function PriceChart(props: PriceChartProps) {
  const { kind, decimals = 2, height = 280, className, ariaLabel } = props;
  const withVolume = props.kind === 'candles' && props.volume !== false;
  const language = useLanguage();
  const container = useRef<HTMLDivElement>(null);
  const drawn = useRef<Drawn | null>(null);
  const firstTime = useRef<number | null>(null);

  const series = useMemo(
    () => (props.kind === 'candles' ? { candles: normaliseCandles(props.data) } : { values: normaliseValues(props.data) }),
    [props.kind, props.data],
  );

  useEffect(() => {
    if (!container.current) return;
    drawn.current = draw(container.current, kind, withVolume);
    return () => {
      drawn.current?.chart.remove();
      drawn.current = null;
      firstTime.current = null;
    };
  }, [kind, withVolume]);

  useEffect(() => {
    drawn.current?.chart.applyOptions(chartOptions(language, decimals));
  }, [language, decimals, kind, withVolume]);

  useEffect(() => {
    const target = drawn.current;
    if (!target) return;
    const points = series.candles ?? series.values ?? [];
    target.main.setData(points);
    target.volume?.setData(
      (series.candles ?? [])
        .filter((candle) => candle.volume !== undefined)
        .map((candle) => ({
          time: candle.time,
          value: candle.volume as number,
          color: candle.close >= candle.open ? CHART_COLORS.upVolume : CHART_COLORS.downVolume,
        })),
    );
    // A new series (another symbol or range) is fitted to the view; a live update keeps the reader's zoom.
    const start = points.length > 0 ? points[0].time : null;
    if (start !== firstTime.current) {
      firstTime.current = start;
      target.chart.timeScale().fitContent();
    }
  }, [series, kind, withVolume]);

  return <div ref={container} className={className ? `price-chart ${className}` : 'price-chart'} style={{ height }} role="img" aria-label={ariaLabel} />;
}
