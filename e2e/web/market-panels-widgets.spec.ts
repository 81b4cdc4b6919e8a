import { expect as baseExpect, test, type Page } from '@playwright/test';
import { dashboardWith } from '../support/board';

// The market widgets of the Dashboard against the real server. The flow widgets: each feed is one
// shared source, so however many views show it one request goes out per cycle, and none while the
// window is hidden; faults of the upstream services reach the page as the envelope's reasons, pinned
// here by answers of our own. The AI insights widget reads the server's outlook stream.
const expect = baseExpect.configure({ timeout: 30_000 });
test.describe.configure({ timeout: 150_000 });

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

async function setHidden(page: Page, hidden: boolean) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/** Counts the requests of each flow feed from now on. */
function countFeeds(page: Page) {
  const counts = new Map<string, number>();
  page.on('request', (r) => {
    const path = new URL(r.url()).pathname;
    if (path.startsWith('/uw/')) counts.set(path, (counts.get(path) ?? 0) + 1);
  });
  return {
    read: () => Object.fromEntries([...counts].sort()),
    clear: () => counts.clear(),
  };
}

const FLOW_WIDGETS = ['unusual-options', 'market-tide', 'dark-pool-prints', 'oi-change'];

test('each flow feed asks once per minute whatever shows it, and nothing while hidden', async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.clock.install();
  await dashboardWith(page, FLOW_WIDGETS, { rowHeight: 7 });
  await enterAsGuest(page);
  await expect(page.getByTestId('unusual-options').locator('tbody tr').first()).toBeVisible();
  await expect(page.getByTestId('market-tide').getByTestId('tide-net')).toHaveText(/^[+−]\$/);
  await expect(page.getByTestId('dark-pool-prints').locator('tbody tr').first()).toBeVisible();
  await expect(page.getByTestId('oi-change').locator('tbody tr').first()).toBeVisible();
  // Premiums are ordered largest first.
  const premiums = await page.getByTestId('unusual-options').locator('tbody tr td:nth-child(5)').allTextContents();
  const dollars = premiums.map((p) => Number(p.replace(/[$BMK]/g, '')) * (p.endsWith('B') ? 1e9 : p.endsWith('M') ? 1e6 : p.endsWith('K') ? 1e3 : 1));
  expect(dollars).toEqual([...dollars].sort((a, b) => b - a));
  await page.waitForLoadState('networkidle');

  const feeds = countFeeds(page);
  // One request per minute feed each minute, and the open-interest feed (every five minutes) not yet.
  await page.clock.runFor(60_000);
  await expect.poll(() => feeds.read()).toEqual({ '/uw/market-darkpool': 1, '/uw/market-flow': 1, '/uw/market-tide': 1 });
  await page.clock.runFor(60_000);
  await expect.poll(() => feeds.read()).toEqual({ '/uw/market-darkpool': 2, '/uw/market-flow': 2, '/uw/market-tide': 2 });

  feeds.clear();
  await setHidden(page, true);
  // Jumps fire each due timer once: enough to show that the ticks of all four feeds stay home.
  for (let minute = 0; minute < 5; minute += 1) await page.clock.fastForward(60_000);
  await page.waitForTimeout(500);
  expect(feeds.read()).toEqual({});
  await setHidden(page, false);
  await page.clock.runFor(60_000);
  await expect.poll(() => feeds.read()).toEqual({ '/uw/market-darkpool': 1, '/uw/market-flow': 1, '/uw/market-tide': 1 });
});

test('unavailable feeds show their reason, a failure before any answer offers Retry', async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.route(/\/uw\/market-flow/, (route) => route.fulfill({ json: { available: false } }));
  await page.route(/\/uw\/market-darkpool/, (route) => route.fulfill({ json: { available: false, reason: 'budget_exhausted', data: [] } }));
  await page.route(/\/uw\/market-tide/, (route) => route.fulfill({ json: { available: false, reason: 'http_503' } }));
  let failOi = true;
  await page.route(/\/uw\/oi-change/, (route) => (failOi ? route.fulfill({ status: 500, json: { error: 'boom' } }) : route.fallback()));
  await dashboardWith(page, FLOW_WIDGETS, { rowHeight: 7 });
  await enterAsGuest(page);
  await expect(page.getByTestId('unusual-options')).toContainText('Options flow data temporarily unavailable.');
  await expect(page.getByTestId('dark-pool-prints')).toContainText('Dark-pool tape paused — daily data budget reached. Back shortly.');
  await expect(page.getByTestId('market-tide')).toContainText('Market tide data temporarily unavailable.');
  const oi = page.getByTestId('oi-change');
  await expect(oi.getByTestId('feed-failed')).toContainText('OI change data unavailable');
  failOi = false;
  await oi.getByRole('button', { name: 'Retry' }).click();
  await expect(oi.locator('tbody tr').first()).toBeVisible();
  await expect(oi.getByTestId('feed-failed')).toHaveCount(0);
});

test('the insights widget streams indicators then the summary, and refresh starts a new stream', async ({ page }) => {
  const streams: string[] = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/market-outlook/daily/stream') streams.push(r.headers().authorization ?? 'no token');
  });
  await dashboardWith(page, ['ai-summary'], { rowHeight: 7 });
  await enterAsGuest(page);
  const widget = page.getByTestId('ai-insights');
  await expect(widget.getByTestId('insights-indicators')).toContainText(/VIX \d+\.\d/);
  await expect(widget.getByTestId('insights-indicators')).toContainText(/10Y-2Y [+-]?\d+bp/);
  await expect(widget.getByTestId('insights-indicators')).toContainText('Leaders: ');
  await expect(widget.getByTestId('insights-body')).toContainText('Daily Market Outlook');
  await expect(widget.getByText('Powered by Vexa AI')).toBeVisible();
  await expect(widget.getByTestId('insights-tone')).toHaveText(/^(Bullish|Bearish|Mixed|Neutral)$/);
  // The summary's table is drawn as a table of text.
  await expect(widget.locator('.mkt-insights__table th').first()).toHaveText('Indicator');
  expect(streams).toEqual(['no token']);

  await widget.getByRole('button', { name: 'Refresh summary' }).click();
  await expect.poll(() => streams.length).toBe(2);
  await expect(widget.getByText('Powered by Vexa AI')).toBeVisible();
});

test('an outlook with junk blocks, markup and no done event ends as done with its text', async ({ page }) => {
  const body = [
    'data: {"type":"data","section":"macro_indicators","data":{"vix":{"level":31.2,"changePercent":4.5},"treasuryYields":{"spread2Y10Y":-0.45,"isInverted":true}}}',
    'data: [DONE]',
    'data: {broken',
    'data: {"type":"summary_chunk","content":"## <img src=x onerror=\\"window.__hit=1\\">Outlook\\n"}',
    'data: {"type":"summary_chunk","content":"A broad **sell-off** in tech.\\n"}',
    '',
  ].join('\n\n');
  await page.route(/\/market-outlook\/daily\/stream/, (route) => route.fulfill({ status: 200, contentType: 'text/event-stream', body }));
  await dashboardWith(page, ['ai-summary'], { rowHeight: 7 });
  await enterAsGuest(page);
  const widget = page.getByTestId('ai-insights');
  await expect(widget.getByTestId('insights-indicators')).toContainText('VIX 31.2 +4.50% Fear');
  await expect(widget.getByTestId('insights-indicators')).toContainText('10Y-2Y -45bp INV');
  await expect(widget.locator('.mkt-insights__h')).toHaveText('<img src=x onerror="window.__hit=1">Outlook');
  await expect(widget.locator('strong')).toHaveText('sell-off');
  await expect(widget.getByTestId('insights-tone')).toHaveText('Bearish');
  await expect(widget.getByText('Powered by Vexa AI')).toBeVisible();
  await expect(widget.getByRole('button', { name: 'Refresh summary' })).toBeEnabled();
  expect(await page.evaluate(() => (window as unknown as { __hit?: number }).__hit)).toBeUndefined();
});

test('News: Bearish and Tier 1 send one filtered request, survive a reload, and a chip opens its asset', async ({ page }) => {
  const feeds: string[] = [];
  page.on('request', (r) => {
    const url = new URL(r.url());
    if (url.pathname === '/news/feed') feeds.push(url.search);
  });
  await dashboardWith(page, ['news'], { rowHeight: 7 });
  await enterAsGuest(page);
  const widget = page.getByTestId('news-widget');
  await expect(widget.getByTestId('news-item').first()).toBeVisible();
  await expect(widget.getByTestId('news-timeline')).toContainText(/^Sentiment \d+d/);
  expect(feeds).toEqual([]);

  await widget.getByRole('button', { name: 'Bearish' }).click();
  await widget.getByRole('button', { name: /Tier 1/ }).click();
  await expect(widget.getByTestId('news-status')).toHaveText(/^Showing \d+ items?$/);
  // One request per change of the filters: Bearish alone, then Bearish with Tier 1.
  await expect.poll(() => feeds).toEqual(['?sentimentMax=-0.3001&limit=50', '?sentimentMax=-0.3001&sourceTier=1&limit=50']);
  // Every item shown leans bearish and comes from a tier-one source.
  for (const row of await widget.getByTestId('news-item').all()) {
    await expect(row).toContainText('Bearish');
    await expect(row).toContainText('T1');
  }
  expect(JSON.parse((await page.evaluate(() => localStorage.getItem('vexa:news-filters-v1')))!)).toEqual({
    watchlistOnly: false,
    sentiment: 'bearish',
    sourceTiers: [1],
    sectors: [],
  });

  feeds.length = 0;
  await page.reload();
  await expect(widget.getByRole('button', { name: 'Bearish' })).toHaveAttribute('aria-pressed', 'true');
  await expect(widget.getByTestId('news-status')).toHaveText(/^Showing \d+ items?$/);
  // The board may draw its widgets afresh once while the page settles; each drawing asks with the stored filters.
  expect(new Set(feeds)).toEqual(new Set(['?sentimentMax=-0.3001&sourceTier=1&limit=50']));

  const chip = widget.getByTestId('news-item').first().locator('.mkt-news__chip').first();
  const symbol = (await chip.textContent())!;
  await chip.click();
  await expect(page.getByTestId(new RegExp(`^tab-[A-Z]+-${symbol.replace(/[\^$.]/g, '\\$&')}$`))).toBeVisible();
});
