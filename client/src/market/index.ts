// Public surface of the market feature; other features import from here only.
export * from './data/types';
export { classifySymbol, classifyNewsTicker, resolveSymbolAlias, resolveTypedSymbol } from './data/symbols';
export { quoteFromBars, zeroQuote, orderBars } from './data/quotes';
export { MarketDataClient, MOVERS_KIND_BY_CLASS, type MoverRow, type MoversKind } from './data/MarketDataClient';
export { createSingleFlight, type SingleFlight } from './data/singleFlight';
export { useMarketConfigStore, DEFAULT_MARKET_CONFIG } from './data/marketConfig';
export { displayTicker, equityLabel, equityHeadline, nameRegionalStocks } from './data/displayNames';
export { marketData } from './data/client';
export { MARKET_WIDGET_VIEWS, MARKET_PANEL_VIEWS, DASHBOARD_TOP_VIEW, DASHBOARD_STATUS_VIEW, type MarketWidgetProps } from './views/registry';
export type { AssetChartProps } from './charts/AssetChart';
export type { AssetMainChartProps } from './charts/AssetMainChart';
export { ASSET_CHART_VIEW, ASSET_MAIN_CHART_VIEW } from './views/registry';
export { needsOwnChart, toTradingViewSymbol } from './charts/symbolTranslation';
export { parseRegionsCalendar, type RegionsCalendar } from './hours/regionsCalendar';
