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
  | {
      kind: 'line' | 'area';
      data: readonly ValueInput[];
      /** Line colour as "#rrggbb"; an area fades from a quarter of it to nothing. */
      color?: string;
      /** Further lines on the same scale, such as a benchmark beside the main series. */
      overlays?: readonly ChartOverlay[];
      /** A fixed view: no scrolling or zooming, the content fitted to the width. */
      still?: boolean;
    }
);

export interface ChartOverlay {
  data: readonly ValueInput[];
  /** "#rrggbb". */
  color: string;
}

const VOLUME_SCALE = 'volume';

interface Drawn {
  chart: IChartApi;
  main: ISeriesApi<SeriesType>;
  volume?: ISeriesApi<'Histogram'>;
}

function draw(container: HTMLElement, kind: PriceChartProps['kind'], withVolume: boolean, color?: string): Drawn {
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
    const fill = color ? { topColor: `${color}40`, bottomColor: `${color}00` } : { topColor: CHART_COLORS.areaTop, bottomColor: CHART_COLORS.areaBottom };
    const main = chart.addSeries(AreaSeries, { lineColor: color ?? CHART_COLORS.line, ...fill, lineWidth: 2 });
    return { chart, main };
  }
  return { chart, main: chart.addSeries(LineSeries, { color: color ?? CHART_COLORS.line, lineWidth: 2 }) };
}

export function PriceChart(props: PriceChartProps) {
  const { kind, decimals = 2, height = 280, className, ariaLabel } = props;
  const withVolume = props.kind === 'candles' && props.volume !== false;
  const color = props.kind === 'candles' ? undefined : props.color;
  const still = props.kind !== 'candles' && props.still === true;
  const overlays = props.kind === 'candles' ? undefined : props.overlays;
  const overlaySeries = useRef<ISeriesApi<'Line'>[]>([]);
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
    drawn.current = draw(container.current, kind, withVolume, color);
    return () => {
      drawn.current?.chart.remove();
      drawn.current = null;
      overlaySeries.current = [];
      firstTime.current = null;
    };
  }, [kind, withVolume, color]);

  useEffect(() => {
    drawn.current?.chart.applyOptions({ ...chartOptions(language, decimals), ...(still ? { handleScroll: false, handleScale: false } : {}) });
  }, [language, decimals, kind, withVolume, color, still]);

  useEffect(() => {
    const target = drawn.current;
    if (!target) return;
    for (const line of overlaySeries.current) target.chart.removeSeries(line);
    overlaySeries.current = (overlays ?? []).map((overlay) => {
      const line = target.chart.addSeries(LineSeries, { color: overlay.color, lineWidth: 2, priceLineVisible: false });
      line.setData(normaliseValues(overlay.data));
      return line;
    });
    if (still) target.chart.timeScale().fitContent();
  }, [overlays, kind, withVolume, color, still]);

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
    } else if (still) target.chart.timeScale().fitContent();
  }, [series, kind, withVolume, color, still]);

  return <div ref={container} className={className ? `price-chart ${className}` : 'price-chart'} style={{ height }} role="img" aria-label={ariaLabel} />;
}
