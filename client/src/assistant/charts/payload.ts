// Readers for the chart data an answer carries. Payloads come from the AI, so every field is
// checked: series are sorted and de-duplicated (the kit's normalisers), times may be seconds,
// milliseconds or dates, and a form that does not hold together draws nothing.
import { normaliseCandles, normaliseValues, type Candle, type CandleInput, type ValueInput, type ValuePoint } from '../../ui';

export type Json = Record<string, unknown>;
export const isRecord = (value: unknown): value is Json => Boolean(value) && typeof value === 'object' && !Array.isArray(value);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const texts = (value: unknown): string[] => list(value).filter((v): v is string => typeof v === 'string');
const finite = (value: unknown): number | null => {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(n) ? n : null;
};

export const MAX_CHARTS = 3;

/** The charts of an answer, at most three. */
export function chartsOf(chartData: unknown): Json[] {
  if (!isRecord(chartData)) return [];
  if (Array.isArray(chartData.charts)) return chartData.charts.filter(isRecord).slice(0, MAX_CHARTS);
  return [chartData];
}

export type ChartForm = 'correlation_matrix' | 'asset_comparison' | 'comparison' | 'price';

export function chartForm(payload: Json): ChartForm {
  if (payload.type === 'correlation_matrix' || payload.type === 'asset_comparison' || payload.type === 'comparison') return payload.type;
  return 'price';
}

/** The symbol a chart is about: `symbol`, else the first of `symbols`. */
export function chartSymbol(payload: Json): string | undefined {
  if (typeof payload.symbol === 'string' && payload.symbol) return payload.symbol;
  return texts(payload.symbols)[0];
}

export function chartTitle(payload: Json): string {
  const symbol = chartSymbol(payload);
  return symbol ? `${symbol} chart` : 'Chart';
}

// ---- correlation matrix

export interface NotablePair {
  a: string;
  b: string;
  correlation: number;
}

export interface CorrelationMatrix {
  symbols: string[];
  matrix: Array<Array<number | null>>;
  mostPositive: NotablePair[];
  mostNegative: NotablePair[];
  periodDays?: number;
}

function notable(value: unknown): NotablePair[] {
  return list(value)
    .filter(isRecord)
    .map((p) => ({ a: String(p.a ?? ''), b: String(p.b ?? ''), correlation: finite(p.correlation) }))
    .filter((p): p is NotablePair => p.correlation !== null)
    .slice(0, 3);
}

/** A matrix with one row and one column per symbol and at least two symbols; else null. */
export function readCorrelation(payload: Json): CorrelationMatrix | null {
  const symbols = texts(payload.symbols);
  const rows = list(payload.matrix);
  if (symbols.length < 2 || rows.length !== symbols.length) return null;
  if (!rows.every((row) => Array.isArray(row) && row.length === symbols.length)) return null;
  const result: CorrelationMatrix = {
    symbols,
    matrix: rows.map((row) => (row as unknown[]).map(finite)),
    mostPositive: isRecord(payload.notable) ? notable(payload.notable.mostPositive) : [],
    mostNegative: isRecord(payload.notable) ? notable(payload.notable.mostNegative) : [],
  };
  const days = finite(payload.periodDays);
  if (days !== null) result.periodDays = days;
  return result;
}

/** Cell colours: white through green for positive values, through red for negative ones. */
export function correlationColour(value: number): { background: string; text: string } {
  const v = Math.max(-1, Math.min(1, value));
  const channels =
    v >= 0 ? [245 - 240 * v, 245 - 95 * v, 244 - 139 * v] : [245 - 20 * -v, 245 - 216 * -v, 244 - 172 * -v];
  const [r, g, b] = channels.map((c) => Math.round(c));
  return { background: `rgb(${r}, ${g}, ${b})`, text: Math.abs(v) > 0.55 ? '#ffffff' : '#111827' };
}

export const formatCorrelation = (value: number | null) =>
  value === null ? '—' : `${value > 0 ? '+' : ''}${value.toFixed(2)}`;

// ---- asset comparison table

export interface ComparisonTable {
  columns: string[];
  labels: Record<string, string>;
  rows: Array<{ symbol: string; metrics: Record<string, number | null> }>;
}

export function columnLabel(key: string, labels?: Record<string, unknown>): string {
  const given = labels?.[key];
  if (typeof given === 'string' && given) return given;
  return key
    .replace(/([a-z0-9])([A-Z])/g, '$1 $2')
    .replace(/_/g, ' ')
    .split(' ')
    .filter(Boolean)
    .map((word) => word[0].toUpperCase() + word.slice(1))
    .join(' ');
}

export function readComparisonTable(payload: Json): ComparisonTable | null {
  const columns = texts(payload.columns);
  const rows = list(payload.rows)
    .filter(isRecord)
    .map((row) => {
      const metrics: Record<string, number | null> = {};
      const raw = isRecord(row.metrics) ? row.metrics : {};
      for (const key of columns) metrics[key] = finite(raw[key]);
      return { symbol: String(row.symbol ?? ''), metrics };
    });
  if (columns.length === 0 || rows.length === 0) return null;
  const labelMap = isRecord(payload.columnLabels) ? payload.columnLabels : undefined;
  const labels = Object.fromEntries(columns.map((key) => [key, columnLabel(key, labelMap)]));
  return { columns, labels, rows };
}

const LOWER_IS_BETTER = new Set(['volatility', 'maxDrawdown', 'drawdown', 'beta', 'expense', 'expenseRatio']);
export const lowerIsBetter = (key: string) => LOWER_IS_BETTER.has(key);

/** Rows sorted by one column; rows without a number stay last in both directions. */
export function sortRows<R extends { metrics: Record<string, number | null> }>(rows: readonly R[], key: string, descending: boolean): R[] {
  return [...rows].sort((a, b) => {
    const x = a.metrics[key];
    const y = b.metrics[key];
    if (x === null || x === undefined) return y === null || y === undefined ? 0 : 1;
    if (y === null || y === undefined) return -1;
    return descending ? y - x : x - y;
  });
}

/** The best and worst cell of a column, or null when its numbers are all equal. */
export function extremes(rows: ComparisonTable['rows'], key: string): { best: number; worst: number } | null {
  const values = rows.map((r) => r.metrics[key]).filter((v): v is number => v !== null && v !== undefined);
  if (values.length === 0) return null;
  const max = Math.max(...values);
  const min = Math.min(...values);
  if (max === min) return null;
  return lowerIsBetter(key) ? { best: min, worst: max } : { best: max, worst: min };
}

const PERCENT_KEYS = new Set(['return6m', 'return1y', 'percentreturn', 'volatility', 'maxdrawdown', 'drawdown']);

export function formatMetric(key: string, value: number | null | undefined): string {
  if (value === null || value === undefined) return '—';
  const k = key.toLowerCase();
  if (k.endsWith('percent') || k.endsWith('return') || PERCENT_KEYS.has(k)) return `${value >= 0 ? '+' : ''}${value.toFixed(2)}%`;
  if (k.includes('volume')) {
    const a = Math.abs(value);
    if (a >= 1e9) return `${(value / 1e9).toFixed(2)}B`;
    if (a >= 1e6) return `${(value / 1e6).toFixed(2)}M`;
    if (a >= 1e3) return `${(value / 1e3).toFixed(1)}K`;
    return value.toFixed(0);
  }
  return value.toFixed(2);
}

// ---- performance comparison

export const SERIES_COLOURS = ['#818cf8', '#38bdf8', '#f59e0b', '#22c55e', '#ef4444', '#d4a847'];

export interface ComparisonGroup {
  symbol: string;
  colour: string;
  change: number;
  points: ValuePoint[];
}

/** One line per symbol as percent change from its first value; groups starting at 0 are left out. */
export function readComparison(payload: Json): ComparisonGroup[] {
  const points = list(payload.data).length > 0 ? list(payload.data) : list(payload.bars);
  const bySymbol = new Map<string, ValueInput[]>();
  for (const point of points) {
    if (!isRecord(point) || typeof point.symbol !== 'string' || !point.symbol) continue;
    const value = point.close ?? point.value;
    const entry = { time: point.time ?? point.date, value };
    bySymbol.set(point.symbol, [...(bySymbol.get(point.symbol) ?? []), entry]);
  }
  const order = [...texts(payload.symbols).filter((s) => bySymbol.has(s)), ...[...bySymbol.keys()].filter((s) => !texts(payload.symbols).includes(s))];
  const meta = new Map(list(payload.seriesMetadata).filter(isRecord).map((m) => [String(m.symbol), m]));
  const groups: ComparisonGroup[] = [];
  let colourIndex = 0;
  for (const symbol of order) {
    const series = normaliseValues(bySymbol.get(symbol));
    if (series.length < 2 || series[0].value === 0) continue;
    const first = series[0].value;
    const relative = series.map((p) => ({ time: p.time, value: ((p.value - first) / first) * 100 }));
    const info = meta.get(symbol);
    const metaChange = info ? finite(info.changePct) : null;
    const colour = info && typeof info.color === 'string' && info.color ? info.color : SERIES_COLOURS[colourIndex++ % SERIES_COLOURS.length];
    groups.push({ symbol, colour, change: metaChange ?? relative[relative.length - 1].value, points: relative });
  }
  return groups;
}

// ---- price chart with indicators

export interface IndicatorLine {
  name: string;
  colour?: string;
  points: ValuePoint[];
}

export interface PriceSeries {
  bars: Candle[];
  lines: IndicatorLine[];
}

const line = (name: string, data: unknown, colour?: string): IndicatorLine => ({
  name,
  ...(colour ? { colour } : {}),
  points: normaliseValues(list(data).filter(isRecord) as unknown as ValueInput[]),
});

export function readPriceChart(payload: Json): PriceSeries {
  const raw = list(payload.bars).length > 0 ? list(payload.bars) : list(payload.data);
  const bars = normaliseCandles(raw.filter(isRecord).map((b) => ({ ...b, time: b.time ?? b.date }) as CandleInput));
  const lines: IndicatorLine[] = [];
  if (Array.isArray(payload.indicatorSeries)) {
    for (const s of payload.indicatorSeries.filter(isRecord)) {
      lines.push(line(String(s.name ?? ''), s.data, typeof s.color === 'string' ? s.color : undefined));
    }
  } else {
    for (const ind of list(payload.indicators).filter(isRecord)) {
      const label = typeof ind.label === 'string' && ind.label ? ind.label : undefined;
      if (ind.type === 'bbands') {
        lines.push(line(label ?? 'BBands', ind.data, '#2196F3'));
        lines.push(line('BBands Upper', ind.upperBand, 'rgba(33,150,243,0.4)'));
        lines.push(line('BBands Lower', ind.lowerBand, 'rgba(33,150,243,0.4)'));
      } else if (ind.type === 'macd') {
        lines.push(line(label ?? 'MACD', ind.data, '#FF9800'));
        lines.push(line('MACD Signal', ind.signal, '#E91E63'));
        lines.push(line('MACD Hist', ind.histogram, '#4CAF50'));
      } else {
        lines.push(line(String(ind.name ?? label ?? ''), ind.data));
      }
    }
  }
  return { bars, lines: lines.filter((l) => l.points.length > 0) };
}

export const RANGES = ['1W', '1M', '3M', '6M', '1Y', 'ALL'] as const;
export type ChartRangeKey = (typeof RANGES)[number];
const RANGE_DAYS: Record<Exclude<ChartRangeKey, 'ALL'>, number> = { '1W': 7, '1M': 30, '3M': 90, '6M': 180, '1Y': 365 };

/** The bars and lines of a range; a range with at most one bar in it falls back to the last N bars. */
export function cutRange(series: PriceSeries, range: ChartRangeKey): PriceSeries {
  if (range === 'ALL' || series.bars.length === 0) return series;
  const days = RANGE_DAYS[range];
  const cut = series.bars[series.bars.length - 1].time - days * 86_400;
  const inRange = series.bars.filter((b) => b.time >= cut);
  if (inRange.length > 1) {
    return { bars: inRange, lines: series.lines.map((l) => ({ ...l, points: l.points.filter((p) => p.time >= cut) })) };
  }
  return { bars: series.bars.slice(-days), lines: series.lines };
}

const PRICE_SCALE_WORDS = /\b(sma|ema|wma|hma|vwap|bb|bollinger|keltner|donchian|ichimoku|supertrend|sar|ma)\b/i;
/** Whether an indicator is drawn on the price scale (moving averages, bands) or on its own. */
export const onPriceScale = (name: string) => PRICE_SCALE_WORDS.test(name);
export const LINE_COLOURS = ['#38bdf8', '#f59e0b', '#818cf8', '#d4a847', '#d4a847'];

/** The widget kind of a pinned answer chart. */
export function chartPinKind(payload: unknown): 'chart' | 'table' | 'json' {
  if (isRecord(payload)) {
    const bars = list(payload.bars).length > 0 ? list(payload.bars) : list(payload.data);
    const first = bars[0];
    if (isRecord(first) && ['open', 'high', 'low', 'close'].every((k) => typeof first[k] === 'number')) return 'chart';
    if (['rows', 'data'].some((k) => list(payload[k]).length > 0 && list(payload[k]).every(isRecord))) return 'table';
  }
  if (Array.isArray(payload) && payload.length > 0 && payload.every(isRecord)) return 'table';
  return 'json';
}
