// The palette's fixed commands: the global commands, the chat slash commands and the asset
// section keywords, with their words in both languages.
import type { TextPair } from '../../core';

/** What running a palette entry does; carried out by the palette's action set. */
export type PaletteAction =
  | { type: 'open-asset'; symbol: string; section?: string }
  | { type: 'open-panel'; panel: 'dashboard' | 'portfolio' | 'earnings-calendar' | 'settings' | 'status' | 'memory' }
  | { type: 'dashboard-view'; view: 'world-equity-index' | 'economic-calendar' }
  | { type: 'ask'; text: string; routingHint?: string }
  | { type: 'persona'; persona: 'analyst' | 'trader' | 'pm' }
  | { type: 'focus-widget'; widget: string; symbol?: string; market?: string }
  | { type: 'switch-workspace'; name: string }
  | { type: 'create-workspace' }
  | { type: 'forget-memory'; all?: boolean; symbol?: string }
  | { type: 'insider-history'; name: string }
  | { type: 'templates' }
  | { type: 'none' };

export interface GlobalCommand {
  id: string;
  triggers: string[];
  label: TextPair;
  hint: TextPair;
  action: PaletteAction;
}

export const GLOBAL_COMMANDS: readonly GlobalCommand[] = [
  {
    id: 'dashboard',
    triggers: ['DASH', 'DASHBOARD', 'HOME'],
    label: { en: 'Open Dashboard', es: 'Abrir tablero' },
    hint: { en: 'Markets overview', es: 'Resumen de mercados' },
    action: { type: 'open-panel', panel: 'dashboard' },
  },
  {
    id: 'wei',
    triggers: ['WEI', 'WORLDINDEX', 'INDICES'],
    label: { en: 'World Equity Index Dashboard', es: 'Tablero de índices bursátiles mundiales' },
    hint: { en: 'Global equity indices snapshot', es: 'Foto de los índices bursátiles globales' },
    action: { type: 'dashboard-view', view: 'world-equity-index' },
  },
  {
    id: 'eco',
    triggers: ['ECO', 'CALENDAR', 'ECON'],
    label: { en: 'Economic Calendar', es: 'Calendario económico' },
    hint: { en: 'Macro events + central banks', es: 'Eventos macro + bancos centrales' },
    action: { type: 'dashboard-view', view: 'economic-calendar' },
  },
  {
    id: 'portfolio',
    triggers: ['PORT', 'PORTFOLIO', 'PRT'],
    label: { en: 'Open Portfolio', es: 'Abrir cartera' },
    hint: { en: 'Holdings + performance', es: 'Posiciones + rentabilidad' },
    action: { type: 'open-panel', panel: 'portfolio' },
  },
  {
    id: 'earnings',
    triggers: ['EARN', 'EARNINGS'],
    label: { en: 'Earnings Calendar', es: 'Calendario de resultados' },
    hint: { en: 'Upcoming earnings releases', es: 'Próximas publicaciones de resultados' },
    action: { type: 'open-panel', panel: 'earnings-calendar' },
  },
  {
    id: 'settings',
    triggers: ['SET', 'SETTINGS', 'PREFS'],
    label: { en: 'Settings', es: 'Ajustes' },
    hint: { en: 'App preferences', es: 'Preferencias de la aplicación' },
    action: { type: 'open-panel', panel: 'settings' },
  },
  {
    id: 'status',
    triggers: ['STATUS', 'HEALTH', 'DIAG'],
    label: { en: 'System Status', es: 'Estado del sistema' },
    hint: { en: 'Live endpoint health monitor', es: 'Monitor en vivo del estado de los servicios' },
    action: { type: 'open-panel', panel: 'status' },
  },
  {
    id: 'memory',
    triggers: ['MEMORY', 'MEM', 'BRIEFS'],
    label: { en: 'Memory & Briefs', es: 'Memoria y resúmenes' },
    hint: { en: 'What the AI remembers, brief schedule', es: 'Lo que recuerda la IA, horario de resúmenes' },
    action: { type: 'open-panel', panel: 'memory' },
  },
  {
    id: 'energy',
    triggers: ['ENERGY', 'WPSR', 'NATGAS'],
    label: { en: 'Energy Panel', es: 'Panel de energía' },
    hint: { en: 'WTI · Brent · WPSR · NatGas storage', es: 'WTI · Brent · WPSR · reservas de gas natural' },
    action: { type: 'focus-widget', widget: 'energy-panel' },
  },
  {
    id: 'onchain',
    triggers: ['ONCHAIN', 'ON-CHAIN', 'CRYPTO-ONCHAIN'],
    label: { en: 'On-Chain Panel', es: 'Panel on-chain' },
    hint: { en: 'TVL · revenue · ETH gas · stablecoins', es: 'TVL · ingresos · gas de ETH · stablecoins' },
    action: { type: 'focus-widget', widget: 'onchain-panel' },
  },
  {
    id: 'heatmap',
    triggers: ['HEATMAP', 'HM', 'SECTORS'],
    label: { en: 'Sector Heatmap', es: 'Mapa de calor sectorial' },
    hint: { en: 'S&P 500 / IBEX35 / Euro Stoxx 50', es: 'S&P 500 / IBEX35 / Euro Stoxx 50' },
    action: { type: 'focus-widget', widget: 'sector-heatmap' },
  },
  {
    id: 'movers',
    triggers: ['MOVERS', 'MOV'],
    label: { en: 'Movers Panel', es: 'Panel de movimientos' },
    hint: { en: 'Pre-market · unusual volume · 52w extremes', es: 'Preapertura · volumen inusual · extremos de 52 semanas' },
    action: { type: 'focus-widget', widget: 'movers' },
  },
  {
    id: 'templates',
    triggers: ['TEMPLATES', 'TEMPLATE', 'PRESETS', 'LAYOUT', 'DESK'],
    label: { en: 'Layout templates', es: 'Plantillas de diseño' },
    hint: { en: 'Macro · Crypto · IBEX · Earnings preset desks', es: 'Mesas predefinidas Macro · Cripto · IBEX · Resultados' },
    action: { type: 'templates' },
  },
];

export interface ChatSlashCommand {
  trigger: string;
  /** Symbols needed; `minArgs` with `variadic` for "two or more". */
  minArgs: number;
  variadic?: boolean;
  label: string;
  hint: TextPair;
  /** The question, {S} standing for the symbol; compare joins all symbols with " vs ". */
  question?: (symbols: string[]) => string;
  routingHint?: string;
}

export const CHAT_SLASH_COMMANDS: readonly ChatSlashCommand[] = [
  {
    trigger: 'sec',
    minArgs: 1,
    label: '/sec <SYMBOL>',
    hint: { en: 'Recent SEC filings + risk factors', es: 'Últimos documentos de la SEC + factores de riesgo' },
    question: ([s]) =>
      `Summarize the most recent SEC filings for ${s}. Focus on 10-K risk factors, 8-K events, and any insider Form 4 activity.`,
    routingHint: 'sec',
  },
  {
    trigger: 'insiders',
    minArgs: 1,
    label: '/insiders <SYMBOL>',
    hint: { en: 'Insider + politician trades', es: 'Operaciones de insiders + políticos' },
    question: ([s]) =>
      `Show me recent insider trades and Congressional disclosures for ${s}. Highlight unusual buying or selling patterns.`,
    routingHint: 'insider',
  },
  {
    trigger: 'congress',
    minArgs: 1,
    label: '/congress <SYMBOL>',
    hint: { en: 'STOCK Act disclosures', es: 'Declaraciones de la STOCK Act' },
    question: ([s]) => `What members of Congress have traded ${s} in the past 90 days? Show buys and sells with dates.`,
    routingHint: 'politics',
  },
  {
    trigger: 'compare',
    minArgs: 2,
    variadic: true,
    label: '/compare <A> <B> [<C>...]',
    hint: { en: 'Side-by-side asset comparison', es: 'Comparación de activos lado a lado' },
    question: (symbols) =>
      `Compare ${symbols.join(' vs ')} side by side. Cover valuation (P/E, EV/EBITDA), growth, margins, and recent price action.`,
    routingHint: 'comparison',
  },
  {
    trigger: 'fa',
    minArgs: 1,
    label: '/fa <SYMBOL>',
    hint: { en: 'Buffett-style fundamentals', es: 'Fundamentales al estilo Buffett' },
    question: ([s]) => `Run a Buffett-style fundamental analysis on ${s}. Cover moat, ROIC, free cash flow, and intrinsic value.`,
    routingHint: 'fundamentals_investor',
  },
  {
    trigger: 'earnings',
    minArgs: 1,
    label: '/earnings <SYMBOL>',
    hint: { en: 'EPS surprise + guidance', es: 'Sorpresa en BPA + previsiones' },
    question: ([s]) =>
      `Analyze ${s}'s most recent earnings: EPS surprise vs consensus, guidance delta, and analyst revisions since the print.`,
    routingHint: 'earnings_analyst',
  },
  {
    trigger: 'macro',
    minArgs: 0,
    label: '/macro',
    hint: { en: 'Fed + yield curve + inflation', es: 'Fed + curva de tipos + inflación' },
    question: () =>
      'Give me a macro snapshot: Fed funds expectations, yield curve shape, inflation trajectory, and key upcoming Fed events.',
    routingHint: 'macro_fomc',
  },
  {
    trigger: 'template',
    minArgs: 1,
    label: '/template <analyst|trader|pm>',
    hint: { en: 'Switch chat persona', es: 'Cambiar el perfil del chat' },
  },
];

export const PERSONAS = ['analyst', 'trader', 'pm'] as const;

/** Second words of an asset query that name a section, in keyword order. */
export const SECTION_KEYWORDS: ReadonlyArray<[string, string]> = [
  ['FA', 'fundamentals'],
  ['FUND', 'fundamentals'],
  ['FUNDAMENTALS', 'fundamentals'],
  ['DES', 'profile'],
  ['DESC', 'profile'],
  ['PROFILE', 'profile'],
  ['COMPANY', 'profile'],
  ['CHART', 'chart'],
  ['CH', 'chart'],
  ['GP', 'chart'],
  ['NEWS', 'news'],
  ['N', 'news'],
  ['GO', 'overview'],
];

export const ONCHAIN_QUESTION =
  'Give me an on-chain crypto snapshot: TVL by chain, top protocols by 24h revenue, ETH gas environment, and stablecoin mint/burn flows.';
export const ENERGY_QUESTION =
  'Give me an energy snapshot: WTI / Brent / Henry Hub spot, latest WPSR builds vs consensus, and natural-gas storage vs the 5-year average.';

export const HEATMAP_MARKETS: Record<string, string> = {
  SP500: 'sp500',
  SPX: 'sp500',
  US: 'sp500',
  IBEX: 'ibex35',
  IBEX35: 'ibex35',
  ES: 'ibex35',
  EUROSTOXX: 'eurostoxx50',
  EUROSTOXX50: 'eurostoxx50',
  EU: 'eurostoxx50',
};
