export { ChartAttribution, CHART_LIBRARY_SITE } from './ChartAttribution';
export { PriceChart } from './LazyPriceChart';
export type { ChartMarker, ChartOverlay, ChartPriceLine, PriceChartProps } from './PriceChart';
export { chartTime, normaliseCandles, normaliseValues, type Candle, type CandleInput, type ValueInput, type ValuePoint } from './normalise';
export { CHART_COLORS, chartLocale, chartOptions, chartTimeLabel } from './theme';
