// The app's own price chart: candles with volume on a scale of its own, or a line or area. Data goes
// through the normalisers on every change, so a view can hand over a series as the backend sent it.
import { useEffect, useMemo, useRef } from 'react';
import {
  AreaSeries,
  CandlestickSeries,
  HistogramSeries,
  LineSeries,
  createChart,
  createSeriesMarkers,
  LineStyle,
  type IChartApi,
  type IPriceLine,
  type ISeriesMarkersPluginApi,
  type Time,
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
  | {
      kind: 'candles';
      data: readonly CandleInput[];
      /** Volume under the candles when the bars carry it. */
      volume?: boolean;
      /** Horizontal levels across the chart, such as support and resistance. */
      priceLines?: readonly ChartPriceLine[];
      /** Marks on single candles (time in seconds), in time order. */
      markers?: readonly ChartMarker[];
    }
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

export interface ChartPriceLine {
  price: number;
  title: string;
  /** Any CSS colour the view chose (the chart draws it, no page style takes it). */
  color: string;
  lineWidth: 1 | 2;
  style: 'solid' | 'dotted' | 'dashed';
  axisLabel: boolean;
}

export interface ChartMarker {
  time: number;
  text: string;
  position: 'aboveBar' | 'belowBar';
  shape: 'arrowUp' | 'arrowDown';
}

const LINE_STYLES = { solid: LineStyle.Solid, dotted: LineStyle.Dotted, dashed: LineStyle.Dashed } as const;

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
  const priceLines = props.kind === 'candles' ? props.priceLines : undefined;
  const markers = props.kind === 'candles' ? props.markers : undefined;
  const drawnLines = useRef<IPriceLine[]>([]);
  const markerLayer = useRef<ISeriesMarkersPluginApi<Time> | null>(null);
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
      drawnLines.current = [];
      markerLayer.current = null;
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
    for (const line of drawnLines.current) target.main.removePriceLine(line);
    drawnLines.current = (priceLines ?? []).map((line) =>
      target.main.createPriceLine({
        price: line.price,
        title: line.title,
        color: line.color,
        lineWidth: line.lineWidth,
        lineStyle: LINE_STYLES[line.style],
        axisLabelVisible: line.axisLabel,
      }),
    );
  }, [priceLines, kind, withVolume, color]);

  useEffect(() => {
    const target = drawn.current;
    if (!target) return;
    const list = (markers ?? []).map((m) => ({ time: m.time as Time, text: m.text, position: m.position, shape: m.shape, color: m.shape === 'arrowUp' ? CHART_COLORS.up : CHART_COLORS.down }));
    // The marker layer is made only for a chart that has markers.
    if (markerLayer.current) markerLayer.current.setMarkers(list);
    else if (list.length > 0) markerLayer.current = createSeriesMarkers(target.main, list);
  }, [markers, kind, withVolume, color]);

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
