// What the chat knows about each data tool: the phrase the progress indicator uses while it runs,
// the data source named in its pill, and its category and icon in the activity feed.

export type BadgeTone = 'blue' | 'green' | 'purple' | 'gold' | 'cyan' | 'red' | 'neutral';

type Entry = [phrase: string, badge: string, tone: BadgeTone];

const TOOLS: Record<string, Entry> = {
  get_realtime_price: ['Pulling live price', 'Real-time market data', 'blue'],
  get_realtime_quote: ['Reading live quote', 'Real-time market data', 'blue'],
  get_historical_bars: ['Loading price history', 'Historical market data', 'blue'],
  get_technical_summary: ['Reading technical indicators', 'Technicals engine', 'gold'],
  get_market_structure: ['Mapping market structure', 'Market-structure engine', 'gold'],
  get_news_for_ticker: ['Scanning headlines', 'News data', 'cyan'],
  get_news: ['Scanning market news', 'News data', 'cyan'],
  get_symbol_sentiment: ['Gauging sentiment', 'Sentiment engine', 'gold'],
  get_news_sentiment: ['Gauging sentiment', 'Sentiment engine', 'gold'],
  get_company_overview: ['Reading the company file', 'Company data', 'blue'],
  get_company_profile: ['Reading the company profile', 'Company data', 'blue'],
  get_economic_calendar: ['Checking the macro calendar', 'Economic-calendar data', 'green'],
  get_earnings_calendar: ['Checking earnings dates', 'Earnings-calendar data', 'blue'],
  get_earnings_history: ['Reading earnings history', 'Earnings data', 'blue'],
  get_market_summary: ['Reading the broader market', 'Market overview', 'gold'],
  get_market_overview: ['Reading the broader market', 'Market overview', 'gold'],
  get_market_state: ['Checking market state', 'Market state', 'blue'],
  search_sec_filings: ['Searching SEC filings', 'SEC filings', 'purple'],
  get_filing_summary: ['Reading SEC filing', 'SEC filings', 'purple'],
  search_filing_content: ['Searching filing content', 'SEC filings', 'purple'],
  get_insider_trades: ['Checking insider activity', 'Insider-filing data', 'purple'],
  get_politician_trades: ['Checking congressional trades', 'Congressional & insider data', 'purple'],
  get_options_flow: ['Scanning options flow', 'Options-flow data', 'red'],
  get_unusual_options: ['Scanning unusual options', 'Options-flow data', 'red'],
  get_dark_pool: ['Checking dark pool activity', 'Dark-pool data', 'gold'],
  get_crypto_quote: ['Pulling crypto price', 'Crypto market data', 'cyan'],
  get_forex_quote: ['Pulling forex rate', 'FX market data', 'cyan'],
  get_commodity_quote: ['Pulling commodity price', 'Commodity market data', 'cyan'],
  get_compare_stocks: ['Comparing tickers', 'Compare engine', 'gold'],
  get_portfolio_analysis: ['Analyzing your portfolio', 'Portfolio engine', 'gold'],
  get_chart_data: ['Loading chart data', 'Historical market data', 'blue'],
  get_yield_curve: ['Reading the yield curve', 'Macro data', 'green'],
  get_fed_calendar: ['Checking the Fed calendar', 'Fed-calendar data', 'green'],
  get_options_chain: ['Reading the options chain', 'Options data', 'blue'],
  get_stock_fundamentals: ['Reviewing fundamentals', 'Fundamentals data', 'blue'],
};

const BADGE_PREFIXES: Array<[string, string, BadgeTone]> = [
  ['get_etherscan_', 'On-chain data', 'gold'],
  ['get_moralis_', 'On-chain data', 'cyan'],
  ['get_defillama_', 'On-chain data', 'green'],
  ['get_finra_', 'Short-interest data', 'gold'],
  ['get_eia_', 'Energy data', 'green'],
  ['get_oecd_', 'Macro data', 'green'],
];

/** What the progress indicator says while a tool runs. */
export function toolPhrase(tool: string | undefined, displayName?: string): string {
  const entry = tool ? TOOLS[tool] : undefined;
  if (entry) return entry[0];
  if (displayName && displayName.length < 40) return displayName;
  const bare = (tool ?? '').replace(/^get_/, '').replace(/^search_/, '').replace(/_/g, ' ');
  return `Reading ${bare}`;
}

/** The data source a pill names, with its badge colour. */
export function sourceBadge(tool: string | undefined): { label: string; tone: BadgeTone } {
  const entry = tool ? TOOLS[tool] : undefined;
  if (entry) return { label: entry[1], tone: entry[2] };
  const prefix = BADGE_PREFIXES.find(([start]) => tool?.startsWith(start));
  return prefix ? { label: prefix[1], tone: prefix[2] } : { label: 'Internal', tone: 'neutral' };
}

const LEADING_VERBS = /^(getting|loading|computing|calculating|searching|analyzing|fetching|processing|checking) /i;

/** A pill's short label, made from the display name or the tool name. */
export function pillLabel(tool: string | undefined, displayName: string | undefined): string {
  let label = displayName ?? (tool ?? '').replace(/_/g, ' ');
  label = label.replace(LEADING_VERBS, '');
  label = label.replace(/real-time /i, '');
  label = label.replace(/technical summary/i, 'technicals').replace(/stock market summary/i, 'market summary');
  label = label.replace(/news for /i, '').replace(/news sentiment/i, 'sentiment');
  for (const word of ['get', 'symbol', 'financial']) label = label.replace(new RegExp(`\\b${word}\\b ?`, 'i'), '');
  label = label.trim();
  return label.length > 40 ? `${label.slice(0, 39)}…` : label;
}

export interface ToolCategory {
  category: string;
  icon: string;
}

const CATEGORY_BY_TOOL: Array<[string[], string, string]> = [
  [['get_realtime_price', 'get_crypto_price', 'get_forex_quote', 'get_commodity_price', 'get_stock_movers', 'get_crypto_movers'], 'PRICE', 'activity'],
  [['get_technical_summary'], 'TECHNICALS', 'chart-line'],
  [['get_stock_fundamentals', 'calculate_metrics', 'get_analyst_ratings'], 'FUNDAMENTALS', 'file-text'],
  [['get_earnings_history', 'get_earnings_calendar'], 'EARNINGS', 'calendar'],
  [['get_company_news', 'get_market_news', 'get_news_sentiment', 'crawl_news_site', 'fetch_article_detail'], 'NEWS', 'newspaper'],
  [['xai_web_search'], 'NEWS', 'globe'],
  [['xai_x_search'], 'NEWS', 'search'],
  [['get_unusual_options_activity', 'get_gamma_exposure', 'get_options_chain'], 'OPTIONS_FLOW', 'layers'],
  [['get_options_flow_summary', 'get_dark_pool_prints'], 'DARK_POOLS', 'eye-off'],
  [['get_insider_trades'], 'INSIDERS', 'user-check'],
  [['get_politician_trades', 'get_congress_trades'], 'CONGRESS', 'landmark'],
  [['search_sec_filings'], 'SEC', 'folder'],
  [['get_macro_indicators', 'get_macro_indicator'], 'MACRO', 'globe'],
  [['screen_stocks', 'screen_stocks_by_fundamentals', 'screen_stocks_global'], 'SCREEN', 'filter'],
  [['get_portfolio_holdings', 'get_portfolio_performance'], 'PORTFOLIO', 'briefcase'],
];

/** The activity feed's category and icon of a tool: by name, else by the first matching rule. */
export function toolCategory(tool: string): ToolCategory {
  const exact = CATEGORY_BY_TOOL.find(([names]) => names.includes(tool));
  if (exact) return { category: exact[1], icon: exact[2] };
  if (/_(rsi|ema|sma|macd|bbands|atr|stochastic|historical|intraday)$/.test(tool)) return { category: 'TECHNICALS', icon: 'chart-line' };
  if (/_metrics$/.test(tool)) return { category: 'FUNDAMENTALS', icon: 'file-text' };
  if (/^get_.*_(price|quote)$/.test(tool)) return { category: 'PRICE', icon: 'activity' };
  if (/news|sentiment|article/.test(tool)) return { category: 'NEWS', icon: 'newspaper' };
  if (tool.startsWith('compare_')) return { category: 'TECHNICALS', icon: 'chart-line' };
  if (tool.startsWith('search_')) return { category: 'GENERIC', icon: 'search' };
  return { category: 'GENERIC', icon: 'activity' };
}
