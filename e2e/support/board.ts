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

export interface BoardShape {
  /** Widgets side by side in a row: 2 (default) or 1 for full-width panels. */
  columns?: 1 | 2;
  /** Grid rows each widget takes (default 8). */
  rowHeight?: number;
}

/** Puts only these widgets on the Dashboard, in rows of `columns`, before the page starts. */
export async function dashboardWith(page: Page, ids: string[], { columns = 2, rowHeight = 8 }: BoardShape = {}) {
  const w = 12 / columns;
  const minW = columns === 1 ? 6 : 3;
  const minH = rowHeight >= 10 ? 6 : 5;
  const items = ids.map((i, n) => ({ i, x: w * (n % columns), y: rowHeight * Math.floor(n / columns), w, h: rowHeight, minW, minH }));
  const layout = {
    lg: items,
    md: items.map((it, n) => (columns === 1 ? { ...it, w: 10 } : { ...it, w: 5, x: 5 * (n % 2) })),
    sm: items.map((it, n) => ({ ...it, x: 0, y: rowHeight * n })),
    hidden: CATALOGUE.filter((id) => !ids.includes(id)),
  };
  await page.addInitScript((value) => localStorage.setItem('vexa:dashboard-layout-v14', value), JSON.stringify(layout));
}
