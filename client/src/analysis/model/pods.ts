// Which family of analyses ("pod") each Dashboard widget belongs to, and the widgets that carry no menu.
import type { TextPair } from '../../core';

export type OptionSet =
  | 'macro'
  | 'equityStructure'
  | 'fundamentals'
  | 'insider'
  | 'shortVolume'
  | 'flow'
  | 'optionsFlow'
  | 'openInterest'
  | 'darkPool'
  | 'crypto'
  | 'energy'
  | 'desk'
  | 'heatmap'
  | 'quickCompare'
  | 'morningBrief';

export interface Pod {
  name: TextPair;
  set: OptionSet;
}

const POD_NAMES = {
  macro: { en: 'Macro Pod', es: 'Pod macro' },
  equity: { en: 'Equity Structure Pod', es: 'Pod de estructura de renta variable' },
  fundamentals: { en: 'Company Fundamentals Pod', es: 'Pod de fundamentales de empresas' },
  flow: { en: 'Flow Pod', es: 'Pod de flujos' },
  optionsFlow: { en: 'Options Flow Pod', es: 'Pod de flujo de opciones' },
  darkPool: { en: 'Dark Pool Pod', es: 'Pod de dark pools' },
  crypto: { en: 'Crypto Pod', es: 'Pod cripto' },
  energy: { en: 'Energy Pod', es: 'Pod de energía' },
  desk: { en: 'Personal Desk Pod', es: 'Pod de mesa personal' },
  heatmap: { en: 'Heatmap Pod', es: 'Pod de mapa de calor' },
  quickCompare: { en: 'Quick Compare Pod', es: 'Pod de comparación rápida' },
  morningBrief: { en: 'Morning Brief Pod', es: 'Pod del resumen matinal' },
} satisfies Record<string, TextPair>;

const group = (ids: string[], name: TextPair, set: OptionSet): Array<[string, Pod]> => ids.map((id) => [id, { name, set }]);

const PODS = new Map<string, Pod>([
  ...group(['macro-dashboard', 'treasury-yields', 'economic-events', 'fomc-countdown', 'macro-release-countdown'], POD_NAMES.macro, 'macro'),
  ...group(['indices', 'stocks', 'movers', 'sectors', 'market-breadth'], POD_NAMES.equity, 'equityStructure'),
  ...group(['earnings', 'ipo-calendar', 'dividend-calendar', 'watchlist', 'news'], POD_NAMES.fundamentals, 'fundamentals'),
  ...group(['insider-activity'], POD_NAMES.flow, 'insider'),
  ...group(['short-volume'], POD_NAMES.flow, 'shortVolume'),
  ...group(['politician-trades', 'prediction-markets'], POD_NAMES.flow, 'flow'),
  ...group(['unusual-options'], POD_NAMES.optionsFlow, 'optionsFlow'),
  ...group(['oi-change'], POD_NAMES.optionsFlow, 'openInterest'),
  ...group(['dark-pool-prints'], POD_NAMES.darkPool, 'darkPool'),
  ...group(['crypto', 'crypto-fear-greed', 'onchain-panel'], POD_NAMES.crypto, 'crypto'),
  ...group(['energy-panel', 'commodities-forex'], POD_NAMES.energy, 'energy'),
  ...group(['portfolio', 'overnight-movers', 'triggered-alerts-today', 'ai-summary'], POD_NAMES.desk, 'desk'),
  ...group(['sector-heatmap', 'tv-widgets'], POD_NAMES.heatmap, 'heatmap'),
  ...group(['quick-compare'], POD_NAMES.quickCompare, 'quickCompare'),
  ...group(['morning-brief-inline'], POD_NAMES.morningBrief, 'morningBrief'),
]);

/** Widgets whose pod has analyses but whose header stays without the menu. */
const WITHOUT_MENU = new Set([
  'macro-dashboard',
  'treasury-yields',
  'economic-events',
  'fomc-countdown',
  'macro-release-countdown',
  'market-breadth',
  'ipo-calendar',
  'dividend-calendar',
  'energy-panel',
  'commodities-forex',
]);

export const podOf = (widgetId: string): Pod | null => PODS.get(widgetId) ?? null;

/** The pod whose menu a widget shows; null for the excluded widgets and those without a pod. */
export const menuPodOf = (widgetId: string): Pod | null => (WITHOUT_MENU.has(widgetId) ? null : podOf(widgetId));
