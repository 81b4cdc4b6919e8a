// The one registry of dashboard widgets: the fixed catalogue with titles and default boxes, and the
// content views that the features owning each widget register when they are built.
import type { ComponentType } from 'react';
import type { WidgetBox } from './layoutTypes';
import type { TextPair } from '../../core';

export interface WidgetDefinition {
  id: string;
  title: TextPair;
  /** Default box on the 12-column board. */
  box: Omit<WidgetBox, 'id'>;
  /** Release date (year-month-day) from which the widget counts as new. */
  shippedIn?: string;
  /** Drawn without frame or header, with only a thin drag strip. */
  transparent?: boolean;
}

const w = (
  id: string,
  en: string,
  es: string,
  [x, y, width, h]: [number, number, number, number],
  [minW, minH]: [number, number],
  extra: Partial<Pick<WidgetDefinition, 'shippedIn' | 'transparent'>> = {},
): WidgetDefinition => ({ id, title: { en, es }, box: { x, y, w: width, h, minW, minH }, ...extra });

export const WIDGET_CATALOGUE: readonly WidgetDefinition[] = [
  w('macro-dashboard', 'Macro — World At A Glance', 'Macro — El mundo de un vistazo', [0, 0, 12, 8], [6, 6]),
  w('indices', 'Indices & VIX', 'Índices y VIX', [0, 8, 12, 4], [6, 4]),
  w('global-markets', 'Global Markets', 'Mercados globales', [0, 19, 4, 6], [3, 5], { shippedIn: '2026-05-14' }),
  w('stocks', 'Top Stocks', 'Acciones destacadas', [0, 12, 5, 7], [3, 5]),
  w('commodities-forex', 'Commodities & Forex', 'Materias primas y divisas', [5, 12, 3, 5], [3, 4]),
  w('movers', 'Movers', 'Movimientos', [8, 12, 4, 6], [3, 6]),
  w('crypto', 'Crypto', 'Cripto', [5, 17, 3, 4], [2, 4]),
  w('sectors', 'Sector Rotation', 'Rotación sectorial', [0, 19, 5, 6], [4, 6]),
  w('market-breadth', 'Market Breadth', 'Amplitud de mercado', [8, 18, 4, 5], [2, 4]),
  w('tv-widgets', 'TradingView', 'TradingView', [0, 25, 8, 11], [4, 8], { transparent: true }),
  w('ai-summary', 'Vexa AI Insights', 'Análisis de Vexa AI', [8, 23, 4, 8], [3, 8]),
  w('portfolio', 'Portfolio', 'Cartera', [8, 31, 4, 6], [3, 6]),
  w('earnings', 'Earnings Calendar', 'Calendario de resultados', [0, 36, 3, 7], [2, 5]),
  w('news', 'News Feed', 'Noticias', [3, 36, 3, 7], [2, 5]),
  w('treasury-yields', 'Treasury Yields', 'Rendimientos del Tesoro', [6, 37, 3, 6], [2, 5]),
  w('watchlist', 'Watchlist', 'Lista de seguimiento', [9, 37, 3, 7], [2, 5]),
  w('politician-trades', 'Politician Trades', 'Operaciones de políticos', [0, 43, 3, 7], [2, 5]),
  w('prediction-markets', 'Prediction Markets', 'Mercados de predicción', [3, 43, 3, 7], [2, 5]),
  w('economic-events', 'Economic Events', 'Eventos económicos', [6, 43, 3, 7], [2, 5]),
  w('fomc-countdown', 'FOMC Countdown', 'Cuenta atrás FOMC', [9, 44, 3, 7], [2, 6]),
  w('macro-release-countdown', 'Next Macro Release', 'Próximo dato macro', [0, 50, 3, 6], [2, 6]),
  w('ipo-calendar', 'IPO Calendar', 'Calendario de OPV', [3, 50, 3, 6], [2, 5]),
  w('dividend-calendar', 'Dividend Calendar', 'Calendario de dividendos', [6, 50, 3, 6], [2, 5]),
  w('crypto-fear-greed', 'Crypto Fear & Greed', 'Miedo y codicia cripto', [9, 51, 3, 5], [2, 5]),
  w('energy-panel', 'Energy Panel — WPSR + NatGas + Spots', 'Panel de energía — WPSR + gas natural + contado', [0, 56, 12, 8], [6, 8]),
  w('onchain-panel', 'On-Chain — TVL · Revenue · Gas · Stablecoins', 'On-chain — TVL · ingresos · gas · stablecoins', [0, 64, 12, 12], [6, 10]),
  w('short-volume', 'FINRA Short Volume', 'Volumen en corto FINRA', [0, 76, 6, 8], [3, 6]),
  w('insider-activity', 'Insider Activity — Cluster Detection', 'Actividad de insiders — detección de grupos', [6, 76, 6, 8], [3, 6]),
  w('quick-compare', 'Quick Compare', 'Comparación rápida', [0, 84, 6, 8], [4, 6]),
  w('overnight-movers', 'Overnight Movers', 'Movimientos nocturnos', [6, 84, 6, 8], [4, 6]),
  w('triggered-alerts-today', 'Alerts Fired Today', 'Alertas disparadas hoy', [0, 92, 6, 7], [3, 4]),
  w('morning-brief-inline', 'Morning Brief', 'Resumen matinal', [6, 92, 6, 7], [4, 6]),
  w('unusual-options', 'Unusual Options Activity', 'Actividad inusual de opciones', [0, 99, 6, 7], [3, 6], { shippedIn: '2026-05-21' }),
  w('market-tide', 'Market Tide', 'Marea del mercado', [6, 99, 6, 7], [3, 6], { shippedIn: '2026-05-21' }),
  w('dark-pool-prints', 'Dark Pool Prints', 'Operaciones en dark pools', [0, 106, 6, 7], [3, 6], { shippedIn: '2026-05-21' }),
  w('oi-change', 'OI Change', 'Cambio de interés abierto', [6, 106, 6, 7], [3, 6], { shippedIn: '2026-05-21' }),
];

const byId = new Map(WIDGET_CATALOGUE.map((def) => [def.id, def]));

export function widgetDefinition(id: string): WidgetDefinition | undefined {
  return byId.get(id);
}

export const PIN_PREFIX = 'pin:';

/** A pin's place among the shown pins decides its default box: two columns under the catalogue. */
export function pinBox(n: number): Omit<WidgetBox, 'id'> {
  return { x: 6 * (n % 2), y: 113 + 7 * Math.floor(n / 2), w: 6, h: 7, minW: 3, minH: 5 };
}

export const catalogueBox = (def: WidgetDefinition): WidgetBox => ({ id: def.id, ...def.box });

/** What a widget's content view receives. */
export interface WidgetBodyProps {
  widgetId: string;
  title: string;
}

const bodies = new Map<string, ComponentType<WidgetBodyProps>>();
const bodyListeners = new Set<() => void>();
let bodyVersion = 0;

/** A feature installs the content view of one of its widgets (or of "pin" for every pinned widget). */
export function registerWidgetBody(id: string, body: ComponentType<WidgetBodyProps>): () => void {
  bodies.set(id, body);
  bodyVersion += 1;
  bodyListeners.forEach((listener) => listener());
  return () => {
    if (bodies.get(id) !== body) return;
    bodies.delete(id);
    bodyVersion += 1;
    bodyListeners.forEach((listener) => listener());
  };
}

export function widgetBody(id: string): ComponentType<WidgetBodyProps> | undefined {
  return bodies.get(id.startsWith(PIN_PREFIX) ? 'pin' : id);
}

export function subscribeWidgetBodies(listener: () => void): () => void {
  bodyListeners.add(listener);
  return () => bodyListeners.delete(listener);
}

export const widgetBodiesVersion = () => bodyVersion;
