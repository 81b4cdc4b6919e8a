// A 500-symbol watchlist in Chromium against the real server: the longest main-thread task when the list is
// first drawn (switching to it from an empty list) and while every row's price is refreshed, and the quote
// requests per 30-second cycle by asset class (goal: one per class). The page's timers run on a controlled
// clock, so the cycles take seconds. TSV rows on stdout, progress on stderr.
import { BACKEND, LONG_TASK_OBSERVER, PAGE, launchChromium, logger, row, startServer } from '../support/browser.mjs';

const STOCKS = 450;
const CRYPTO = 50;
const CYCLES = 4;
const REFRESH_MS = 30_000;
const QUOTES = /^\/(stocks\/snapshots\/alpaca|crypto\/prices|forex\/quotes|commodities\/quotes)$/;
const log = logger('client-watchlist');

async function api(token, method, route, body) {
  const response = await fetch(`${BACKEND}${route}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${route}: ${response.status} ${await response.text()}`);
  return response.json();
}

/** A second list, "Big", with stocks of the sector map and coins of the crypto map. */
async function fillBigList(token) {
  const stocks = (await api(token, 'GET', '/heatmap/sector')).tiles.slice(0, STOCKS).map((t) => ({ symbol: t.symbol, type: 'STOCK' }));
  const coins = (await api(token, 'GET', `/heatmap/crypto?limit=${CRYPTO}`)).tiles.slice(0, CRYPTO).map((t) => ({ symbol: t.symbol, type: 'CRYPTO' }));
  const big = await api(token, 'POST', '/watchlists', { name: 'Big' });
  for (const item of [...stocks, ...coins]) await api(token, 'POST', `/watchlists/${encodeURIComponent(big.id)}/items`, item);
  return stocks.length + coins.length;
}

const longest = (tasks) => tasks.reduce((max, t) => Math.max(max, t.duration), 0);

async function main() {
  const server = await startServer('watchlist');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    await page.addInitScript(LONG_TASK_OBSERVER);
    await page.clock.install();
    let token = '';
    page.on('request', (r) => {
      const header = r.headers().authorization;
      if (header?.startsWith('Bearer ')) token = header.slice('Bearer '.length);
    });
    await page.goto(PAGE);
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await page.getByTestId('wl-active-name').waitFor();
    for (let waited = 0; !token && waited < 10_000; waited += 100) await page.waitForTimeout(100);
    if (!token) throw new Error('no signed-in request seen');
    const size = await fillBigList(token);
    log(`list of ${size} symbols stored`);

    await page.reload();
    await page.getByTestId('wl-active-name').waitFor();
    // Only the Explorer stays, so the tasks measured are the list's and not the Dashboard's feeds'.
    await page.getByRole('button', { name: 'Close Dashboard' }).click();
    await page.clock.runFor(REFRESH_MS + 1000);
    await page.waitForLoadState('networkidle');

    await page.evaluate(() => (window.__longTasks = []));
    await page.getByTestId('wl-switcher').click();
    await page.getByTestId('wl-choose-Big').click();
    await page.getByTestId('wl-count').filter({ hasText: String(size) }).waitFor();
    await page.locator('[data-testid^="wl-row-"] [data-testid="wl-price"]').first().waitFor();
    await page.waitForTimeout(500);
    const firstDraw = await page.evaluate(() => window.__longTasks);
    row(`${size} symbols`, 'longest task, first draw', longest(firstDraw).toFixed(0), 'ms');
    row(`${size} symbols`, 'tasks over 50 ms, first draw', String(firstDraw.length), 'tasks');

    const counts = new Map();
    const pending = new Set();
    page.on('request', (r) => {
      const feed = QUOTES.exec(new URL(r.url()).pathname)?.[1];
      if (!feed) return;
      pending.add(r);
      counts.set(feed, (counts.get(feed) ?? 0) + 1);
    });
    const settle = (r) => pending.delete(r);
    page.on('requestfinished', settle);
    page.on('requestfailed', settle);
    await page.evaluate(() => (window.__longTasks = []));
    for (let cycle = 0; cycle < CYCLES; cycle++) {
      await page.clock.runFor(REFRESH_MS);
      for (let waited = 0; pending.size > 0 && waited < 30_000; waited += 50) await page.waitForTimeout(50);
      await page.waitForTimeout(300);
    }
    const refresh = await page.evaluate(() => window.__longTasks);
    row(`${size} symbols`, 'longest task, price refreshes', longest(refresh).toFixed(0), 'ms');
    row(`${size} symbols`, `tasks over 50 ms, ${CYCLES} refreshes`, String(refresh.length), 'tasks');
    for (const [feed, n] of [...counts].sort()) row(feed, 'quote requests per 30 s cycle', (n / CYCLES).toFixed(2), 'req');
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((error) => {
  log(error.stack ?? String(error));
  process.exit(1);
});
