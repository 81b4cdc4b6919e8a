import type { Page } from '@playwright/test';

/** Every Dashboard widget id; those not asked for are stored as hidden so the page loads nothing else. */
const CATALOGUE = [
  'macro-dashboard', 'indices', 'global-markets', 'stocks', 'commodities-forex', 'movers', 'crypto', 'sectors',
  'market-breadth', 'tv-widgets', 'ai-summary', 'portfolio', 'earnings', 'news', 'treasury-yields', 'watchlist',
  'politician-trades', 'prediction-markets', 'economic-events', 'fomc-countdown', 'macro-release-countdown',
  'ipo-calendar', 'dividend-calendar', 'crypto-fear-greed', 'energy-panel', 'onchain-panel', 'short-volume',
  'insider-activity', 'quick-compare', 'overnight-movers', 'triggered-alerts-today', 'morning-brief-inline',
  'unusual-options', 'market-tide', 'dark-pool-prints', 'oi-change',
];

/** Puts only these widgets on the Dashboard, two to a row, before the page starts. */
export async function dashboardWith(page: Page, ids: string[]) {
  const items = ids.map((i, n) => ({ i, x: 6 * (n % 2), y: 8 * Math.floor(n / 2), w: 6, h: 8, minW: 3, minH: 5 }));
  const layout = {
    lg: items,
    md: items.map((it) => ({ ...it, w: 5, x: 5 * (it.x / 6) })),
    sm: items.map((it, n) => ({ ...it, x: 0, y: 8 * n })),
    hidden: CATALOGUE.filter((id) => !ids.includes(id)),
  };
  await page.addInitScript((value) => localStorage.setItem('vexa:dashboard-layout-v14', value), JSON.stringify(layout));
}
