// The short widget names the desk cards list.
import { pick, type Language, type TextPair } from '../../core';

const SHORT_NAMES: Record<string, TextPair> = {
  'macro-dashboard': { en: 'Macro pulse', es: 'Pulso macro' },
  indices: { en: 'Index ETFs', es: 'ETF de índices' },
  stocks: { en: 'Top stocks', es: 'Acciones destacadas' },
  'commodities-forex': { en: 'FX & commodities', es: 'Divisas y materias primas' },
  movers: { en: 'Movers', es: 'En movimiento' },
  crypto: { en: 'Crypto majors', es: 'Criptos principales' },
  sectors: { en: 'Sectors', es: 'Sectores' },
  'market-breadth': { en: 'Breadth', es: 'Amplitud' },
  'tv-widgets': { en: 'Charts', es: 'Gráficos' },
  'ai-summary': { en: 'AI brief', es: 'Resumen IA' },
  earnings: { en: 'Earnings', es: 'Resultados' },
  news: { en: 'News', es: 'Noticias' },
  'treasury-yields': { en: 'Yields', es: 'Rendimientos' },
  watchlist: { en: 'Watchlist', es: 'Lista de seguimiento' },
  'politician-trades': { en: 'Congress trades', es: 'Operaciones del Congreso' },
  'prediction-markets': { en: 'Prediction markets', es: 'Mercados de predicción' },
  'economic-events': { en: 'Economic calendar', es: 'Calendario económico' },
  'fomc-countdown': { en: 'Fed events', es: 'Eventos de la Fed' },
  'ipo-calendar': { en: 'IPOs', es: 'OPV' },
  'dividend-calendar': { en: 'Dividends', es: 'Dividendos' },
  'crypto-fear-greed': { en: 'Fear & greed', es: 'Miedo y codicia' },
  'energy-panel': { en: 'Energy', es: 'Energía' },
  'onchain-panel': { en: 'On-chain', es: 'On-chain' },
  'global-markets': { en: 'Global sessions', es: 'Sesiones globales' },
};

export function shortWidgetName(id: string, language: Language): string {
  const pair = SHORT_NAMES[id];
  return pair ? pick(pair, language) : id.replace(/-/g, ' ');
}

/** The names of the first six widgets and how many more there are. */
export function widgetSummary(ids: readonly string[], language: Language): { names: string[]; rest: number } {
  return { names: ids.slice(0, 6).map((id) => shortWidgetName(id, language)), rest: Math.max(0, ids.length - 6) };
}
