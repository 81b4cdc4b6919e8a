// The preset desks: a widget arrangement, an icon and an optional watchlist to start from.
import { deriveLayoutSet } from '../dashboard/layoutMath';
import type { LayoutSet, WidgetBox } from '../dashboard/layoutTypes';
import { WIDGET_CATALOGUE } from '../dashboard/widgetRegistry';

export interface DashboardTemplate {
  id: string;
  name: string;
  nameEs: string;
  description: string;
  descriptionEs: string;
  icon: string;
  layout: WidgetBox[];
  preferredWatchlistSeed?: string[];
}

type Row = [string, number, number, number, number, number, number];
const boxes = (rows: Row[]): WidgetBox[] => rows.map(([id, x, y, w, h, minW, minH]) => ({ id, x, y, w, h, minW, minH }));

export const DASHBOARD_TEMPLATES: readonly DashboardTemplate[] = [
  {
    id: 'macro',
    name: 'Macro Desk',
    nameEs: 'Mesa macro',
    description: 'Yields, FX, energy and central-bank events at a glance.',
    descriptionEs: 'Rendimientos, divisas, energía y bancos centrales de un vistazo.',
    icon: 'Globe',
    layout: boxes([
      ['macro-dashboard', 0, 0, 12, 6, 6, 5],
      ['global-markets', 0, 6, 12, 5, 6, 5],
      ['treasury-yields', 0, 11, 4, 5, 2, 4],
      ['commodities-forex', 4, 11, 4, 5, 3, 4],
      ['energy-panel', 8, 11, 4, 5, 3, 4],
      ['economic-events', 0, 16, 4, 6, 2, 4],
      ['fomc-countdown', 4, 16, 4, 6, 2, 4],
      ['news', 8, 16, 4, 6, 2, 4],
    ]),
    preferredWatchlistSeed: ['^GSPC', '^VIX', '^TNX', 'DX-Y.NYB', 'GC=F', 'CL=F', 'EURUSD=X'],
  },
  {
    id: 'crypto',
    name: 'Crypto Trader',
    nameEs: 'Trader cripto',
    description: 'Majors, on-chain TVL, fear & greed, prediction markets.',
    descriptionEs: 'Principales criptos, TVL on-chain, miedo y codicia, mercados de predicción.',
    icon: 'Bitcoin',
    layout: boxes([
      ['crypto', 0, 0, 3, 4, 2, 3],
      ['crypto-fear-greed', 3, 0, 3, 4, 2, 3],
      ['tv-widgets', 6, 0, 6, 10, 4, 6],
      ['onchain-panel', 0, 4, 6, 10, 6, 9],
      ['prediction-markets', 0, 14, 6, 6, 2, 4],
      ['news', 6, 10, 6, 10, 2, 4],
      ['global-markets', 0, 20, 12, 5, 6, 5],
    ]),
    preferredWatchlistSeed: ['BTC-USD', 'ETH-USD', 'SOL-USD', 'AVAX-USD', 'LINK-USD'],
  },
  {
    id: 'ibex',
    name: 'IBEX Desk',
    nameEs: 'Mesa IBEX',
    description: 'IBEX 35 + European movers, sectors, ECB calendar.',
    descriptionEs: 'IBEX 35 + valores europeos en movimiento, sectores, calendario del BCE.',
    icon: 'Building2',
    layout: boxes([
      ['indices', 0, 0, 12, 5, 6, 3],
      ['movers', 0, 5, 6, 7, 3, 4],
      ['sectors', 6, 5, 6, 7, 4, 4],
      ['watchlist', 0, 12, 4, 7, 2, 3],
      ['economic-events', 4, 12, 4, 7, 2, 3],
      ['news', 8, 12, 4, 7, 2, 4],
    ]),
    preferredWatchlistSeed: ['^IBEX', 'ITX.MC', 'SAN.MC', 'BBVA.MC', 'IBE.MC', 'REP.MC'],
  },
  {
    id: 'earnings',
    name: 'Earnings Calendar Desk',
    nameEs: 'Mesa de resultados',
    description: 'Upcoming earnings, IPOs, dividends + AI digest.',
    descriptionEs: 'Próximos resultados, OPV, dividendos + resumen de IA.',
    icon: 'CalendarClock',
    layout: boxes([
      ['earnings', 0, 0, 6, 7, 2, 4],
      ['ai-summary', 6, 0, 6, 9, 3, 6],
      ['ipo-calendar', 0, 7, 3, 6, 2, 4],
      ['dividend-calendar', 3, 7, 3, 6, 2, 4],
      ['insider-activity', 0, 13, 6, 7, 3, 5],
      ['politician-trades', 6, 9, 6, 5, 2, 4],
      ['news', 6, 14, 6, 6, 2, 4],
    ]),
    preferredWatchlistSeed: ['NVDA', 'AAPL', 'MSFT', 'AMZN', 'META'],
  },
  {
    id: 'today',
    name: 'Today',
    nameEs: 'Hoy',
    description: 'Overnight movers, fired alerts and your AI morning brief — your pre-market routine in one panel.',
    descriptionEs: 'Movimientos nocturnos, alertas disparadas y tu resumen matinal de IA: tu rutina previa a la apertura en un solo panel.',
    icon: 'Sun',
    layout: boxes([
      ['overnight-movers', 0, 0, 6, 8, 3, 5],
      ['triggered-alerts-today', 6, 0, 6, 4, 3, 3],
      ['morning-brief-inline', 0, 8, 12, 6, 6, 4],
      ['news', 0, 14, 12, 6, 6, 4],
    ]),
  },
];

/** The templates the pickers offer; the others are applied by id. */
export const OFFERED_TEMPLATE_IDS = ['macro', 'crypto'] as const;

export function findTemplate(id: string): DashboardTemplate | undefined {
  return DASHBOARD_TEMPLATES.find((t) => t.id === id);
}

/**
 * A template's layout set. The catalogue widgets it leaves out are listed as hidden, so that the
 * merge with the catalogue on the next load does not pile them under the desk.
 */
export function templateLayoutSet(template: DashboardTemplate): LayoutSet {
  const used = new Set(template.layout.map((box) => box.id));
  return { ...deriveLayoutSet(template.layout), hidden: WIDGET_CATALOGUE.map((w) => w.id).filter((id) => !used.has(id)) };
}
