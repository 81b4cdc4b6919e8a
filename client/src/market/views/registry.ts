// The market views other features show, each loaded on first use as a chunk of its own: the
// content of the market widgets, the strip, tape and update time of the Dashboard panel, and the asset chart.
import type { ComponentType } from 'react';
import type { AssetChartProps } from '../charts/AssetChart';
import type { AssetMainChartProps } from '../charts/AssetMainChart';
import { PANEL_TEXT } from '../panels/texts';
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
  'unusual-options': lazyView(() => import('../feeds/UnusualOptionsWidget')),
  'market-tide': lazyView(() => import('../feeds/MarketTideWidget')),
  'dark-pool-prints': lazyView(() => import('../feeds/DarkPoolWidget')),
  'oi-change': lazyView(() => import('../feeds/OiChangeWidget')),
  'ai-summary': lazyView(() => import('../insights/AiInsightsWidget')),
  news: lazyView(() => import('../news/NewsWidget')),
  earnings: lazyView(() => import('../calendars/EarningsWidget')),
  'economic-events': lazyView(() => import('../calendars/EconomicEventsWidget')),
  'macro-release-countdown': lazyView(() => import('../calendars/MacroReleaseWidget')),
  'fomc-countdown': lazyView(() => import('../calendars/FomcCountdownWidget')),
  'ipo-calendar': lazyView(() => import('../calendars/IpoCalendarWidget')),
  'dividend-calendar': lazyView(() => import('../calendars/DividendCalendarWidget')),
  'prediction-markets': lazyView(() => import('../calendars/PredictionMarketsWidget')),
  'politician-trades': lazyView(() => import('../calendars/PoliticianTradesWidget')),
  'crypto-fear-greed': lazyView(() => import('../calendars/FearGreedWidget')),
  'short-volume': lazyView(() => import('../insider/ShortVolumeWidget')),
  'insider-activity': lazyView(() => import('../insider/InsiderWidget')),
  'macro-dashboard': lazyView(() => import('../panels/MacroPanel')),
  'energy-panel': lazyView(() => import('../panels/EnergyPanel'), PANEL_TEXT.energy.loading),
  'onchain-panel': lazyView(() => import('../panels/OnChainPanel'), PANEL_TEXT.onchain.loading),
};

/** What a dock panel's body receives (the panel frame's own props). */
export interface MarketPanelProps {
  panelId: string;
  params: Record<string, unknown>;
  updateParams(params: Record<string, unknown>): void;
}

// The dock panels the market feature fills.
export const MARKET_PANEL_VIEWS: Record<'status' | 'earningsCalendar', ComponentType<MarketPanelProps>> = {
  status: lazyView<MarketPanelProps>(() => import('../status/StatusPanel')),
  earningsCalendar: lazyView<MarketPanelProps>(() => import('../earnings/EarningsCalendarPanel')),
};

export const DASHBOARD_TOP_VIEW = lazyView(() => import('../dashboard/DashboardTop'));
export const DASHBOARD_STATUS_VIEW = lazyView(() => import('../dashboard/DashboardStatus'));

// The asset chart for the asset panel: with its own range buttons and bars, or drawing bars it is given.
export const ASSET_CHART_VIEW = lazyView<AssetChartProps>(() => import('../charts/AssetChart'));
export const ASSET_MAIN_CHART_VIEW = lazyView<AssetMainChartProps>(() => import('../charts/AssetMainChart'));
