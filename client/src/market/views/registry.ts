// The market views the Dashboard shows, each loaded on first use as a chunk of its own: the
// content of the market widgets, and the strip, tape and update time of the panel itself.
import type { ComponentType } from 'react';
import { lazyView } from './lazyView';

export interface MarketWidgetProps {
  widgetId: string;
  title: string;
}

export const MARKET_WIDGET_VIEWS: Record<string, ComponentType<MarketWidgetProps>> = {
  'global-markets': lazyView(() => import('../hours/GlobalMarketsWidget')),
  'tv-widgets': lazyView(() => import('../heatmaps/MarketMapsWidget')),
  indices: lazyView(() => import('../widgets/IndicesWidget')),
  stocks: lazyView(() => import('../widgets/TopStocksWidget')),
  'commodities-forex': lazyView(() => import('../widgets/CommoditiesForexWidget')),
  crypto: lazyView(() => import('../widgets/CryptoWidget')),
  movers: lazyView(() => import('../movers/MoversWidget')),
  'quick-compare': lazyView(() => import('../compare/QuickCompareWidget')),
  sectors: lazyView(() => import('../widgets/SectorRotationWidget')),
  'market-breadth': lazyView(() => import('../widgets/MarketBreadthWidget')),
  'treasury-yields': lazyView(() => import('../widgets/TreasuryYieldsWidget')),
};

export const DASHBOARD_TOP_VIEW = lazyView(() => import('../dashboard/DashboardTop'));
export const DASHBOARD_STATUS_VIEW = lazyView(() => import('../dashboard/DashboardStatus'));
