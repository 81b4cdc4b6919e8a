// The one look of the app's own charts, for both languages. Canvas drawing cannot read CSS variables,
// so the colours repeat the dark theme's values from app.css. Prices keep the app's US English digit
// grouping (as everywhere else); dates and month names follow the interface language.
// Types only: the chart library loads with the first chart drawn, and these settings sit in the shared kit
// that every screen imports.
import type { ChartOptions, ColorType, CrosshairMode, DeepPartial, Time } from 'lightweight-charts';
import type { Language } from '../../core';
import { formatFixed } from '../format/numbers';

export const CHART_COLORS = {
  text: '#9fb0c8',
  grid: 'rgba(36, 49, 77, 0.6)',
  border: '#24314d',
  crosshair: '#6b7c96',
  labelBackground: '#17223a',
  up: '#37d399',
  down: '#f87171',
  upVolume: 'rgba(55, 211, 153, 0.35)',
  downVolume: 'rgba(248, 113, 113, 0.35)',
  line: '#4f8cff',
  areaTop: 'rgba(79, 140, 255, 0.35)',
  areaBottom: 'rgba(79, 140, 255, 0.02)',
} as const;

/** The library's own values of the two settings below (its enums would bring the whole library along). */
const SOLID_BACKGROUND = 'solid' as ColorType.Solid;
const NORMAL_CROSSHAIR = 0 as CrosshairMode.Normal;

const CHART_LOCALES: Record<Language, string> = { en: 'en-US', es: 'es-ES' };

export const chartLocale = (language: Language): string => CHART_LOCALES[language];

/** The crosshair's time label: the date, and the time of day when the point is not at midnight (UTC, as the axis). */
export function chartTimeLabel(language: Language): (time: Time) => string {
  const date = new Intl.DateTimeFormat(chartLocale(language), { timeZone: 'UTC', day: 'numeric', month: 'short', year: 'numeric' });
  const dateTime = new Intl.DateTimeFormat(chartLocale(language), {
    timeZone: 'UTC',
    day: 'numeric',
    month: 'short',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  });
  return (time) => {
    if (typeof time !== 'number') return typeof time === 'string' ? time : `${time.year}-${time.month}-${time.day}`;
    return (time % 86_400 === 0 ? date : dateTime).format(time * 1000);
  };
}

/** Options for a chart in this language with prices shown at `decimals` places. */
export function chartOptions(language: Language, decimals = 2): DeepPartial<ChartOptions> {
  return {
    autoSize: true,
    layout: {
      background: { type: SOLID_BACKGROUND, color: 'transparent' },
      textColor: CHART_COLORS.text,
      fontSize: 11,
      fontFamily: "'Inter', 'DejaVu Sans', system-ui, sans-serif",
      attributionLogo: false,
    },
    grid: {
      vertLines: { color: CHART_COLORS.grid },
      horzLines: { color: CHART_COLORS.grid },
    },
    crosshair: {
      mode: NORMAL_CROSSHAIR,
      vertLine: { color: CHART_COLORS.crosshair, labelBackgroundColor: CHART_COLORS.labelBackground },
      horzLine: { color: CHART_COLORS.crosshair, labelBackgroundColor: CHART_COLORS.labelBackground },
    },
    rightPriceScale: { borderColor: CHART_COLORS.border },
    timeScale: { borderColor: CHART_COLORS.border, timeVisible: true, secondsVisible: false },
    localization: {
      locale: chartLocale(language),
      priceFormatter: (price: number) => formatFixed(price, decimals),
      timeFormatter: chartTimeLabel(language),
    },
  };
}
