import { expect as baseExpect, test, type Page } from '@playwright/test';
import { BACKEND_URL, SERVER_BINARY } from '../support/addresses';
import { startServer, type RunningServer } from '../support/server';

// The first overview of a fresh server and the widgets' own chunks can take a while on a busy machine.
const expect = baseExpect.configure({ timeout: 45_000 });
test.describe.configure({ timeout: 180_000 });
// The tape's motion is under test here.
test.use({ reducedMotion: 'no-preference' });

// The Dashboard as a live market screen against the real server: the market-hours strip, the ticker
// tape, the heatmaps, the overview widgets, Quick Compare and the polling that stops while the window
// is hidden. The market runs sixty times faster here, on a server of this file's own: the page's calls
// to the usual backend address are passed on to it, so prices move every second instead of every minute.

let market: RunningServer;

test.beforeAll(async () => {
  market = await startServer({ binary: SERVER_BINARY, port: 0, extraArgs: ['--dev', '--clock', 'accelerated:60'] });
});

test.afterAll(async () => {
  await market?.stop();
});

test.beforeEach(async ({ page }) => {
  await page.route(`${BACKEND_URL}/**`, (route) => route.continue({ url: market.apiUrl + route.request().url().slice(BACKEND_URL.length) }));
});

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

/** Makes the page report itself hidden (or shown again), as when the window is minimised. */
async function setHidden(page: Page, hidden: boolean) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/** Scrolls the Dashboard to one widget; the widgets below the first screen are drawn when reached. */
async function showWidget(page: Page, id: string) {
  await page.evaluate((widget) => document.querySelector(`[data-widget-id="${widget}"]`)?.scrollIntoView(), id);
}

test.describe('dashboard market screen', () => {
  test('the strip shows four regions whose countdowns tick', async ({ page }) => {
    await enterAsGuest(page);
    const strip = page.getByTestId('market-hours-strip');
    for (const code of ['US', 'EU', 'AS', 'LA']) await expect(strip.getByTestId(`strip-region-${code}`)).toBeVisible();
    await expect(strip).toContainText(/(closes|opens) (now|\d+m|\d+h \d\dm|\d+d \d+h)/);
    // The countdown follows a clock of one second; the Global Markets widget shows exchange clocks.
    const clock = page.getByTestId('widget-global-markets');
    await clock.getByTestId('gm-region-EU').getByRole('button', { name: /EU/ }).click();
    const firstClock = await clock.locator('.mkt-gm__exchange .mkt-mono').first().textContent();
    await expect.poll(() => clock.locator('.mkt-gm__exchange .mkt-mono').first().textContent()).not.toBe(firstClock);
    expect(firstClock).toMatch(/^\d\d:\d\d:\d\d$/);
  });

  test('the visible regions persist and the last one cannot be unticked', async ({ page }) => {
    await enterAsGuest(page);
    await page.getByRole('button', { name: 'Visible markets' }).click();
    const menu = page.getByRole('menu');
    for (const code of ['US', 'AS', 'LA']) await menu.getByRole('checkbox', { name: new RegExp(`^${code} `) }).uncheck();
    await expect(menu.getByRole('checkbox', { name: /^EU / })).toBeDisabled();
    await page.keyboard.press('Escape');
    await expect(page.getByTestId('strip-region-US')).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem('vexa.market-status-bar.regions'))).toBe('["EU"]');
    await page.reload();
    await expect(page.getByTestId('strip-region-EU')).toBeVisible();
    await expect(page.getByTestId('strip-region-LA')).toHaveCount(0);
  });

  test('the tape moves, a changed price flashes, and a click opens the asset', async ({ page }) => {
    await enterAsGuest(page);
    const tape = page.getByTestId('ticker-tape');
    await expect(tape.locator('[data-symbol="BTC"]').first()).toBeVisible();
    await expect(tape).toContainText('10Y');
    const offset = () => tape.locator('.mkt-tape__track').evaluate((el) => new DOMMatrix(getComputedStyle(el).transform).m41);
    const before = await offset();
    await expect.poll(offset).toBeLessThan(before - 5);
    // Prices move once a market minute, a second here; the 15 s price poll brings a change and the item flashes.
    await expect(tape.locator('[data-flash]').first()).toBeAttached();

    // The tape never stands still, so the press is sent to the item rather than aimed at it.
    await tape.locator('[data-symbol="SPY"]').first().dispatchEvent('click');
    await expect(page.getByTestId('tab-STOCK-SPY')).toBeVisible();
  });

  test('a hidden page sends no requests and showing it resumes the polling', async ({ page }) => {
    await page.clock.install();
    await enterAsGuest(page);
    await expect(page.getByTestId('ticker-tape').locator('[data-symbol]').first()).toBeAttached();
    // Every widget has mounted and made its first request; from here on only timers ask for data.
    await expect(page.getByTestId('sector-heatmap').locator('.mkt-tile').first()).toBeAttached();
    // Side columns and hints that wait on timers settle first: a change of the board's width class
    // draws the widgets afresh, and a widget drawn afresh fetches at once, hidden or not.
    await page.clock.runFor(5_000);
    await expect(page.getByTestId('sector-heatmap').locator('.mkt-tile').first()).toBeAttached();
    await page.waitForLoadState('networkidle');
    const requests: string[] = [];
    page.on('request', (r) => {
      const path = new URL(r.url()).pathname;
      if (path.startsWith('/dashboard/') || path.startsWith('/heatmap/sector') || path.startsWith('/movers/')) requests.push(path);
    });
    await setHidden(page, true);
    await page.clock.runFor(200_000);
    expect(requests).toEqual([]);
    await setHidden(page, false);
    await page.clock.runFor(15_000);
    await expect.poll(() => requests).toContain('/dashboard/prices');
  });

  test('the heatmap draws S&P 500 tiles by cap and change and a tile opens its asset', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await enterAsGuest(page);
    await showWidget(page, 'tv-widgets');
    const maps = page.getByTestId('market-maps');
    const tiles = maps.getByTestId('heatmap-tiles').locator('.mkt-tile');
    await expect.poll(() => tiles.count()).toBeGreaterThan(100);
    // Apple's and Microsoft's tiles are among the largest; a smaller company's is smaller.
    const area = async (symbol: string) => {
      const box = await maps.locator(`.mkt-tile[data-symbol="${symbol}"]`).boundingBox();
      return box ? box.width * box.height : 0;
    };
    expect(await area('MSFT')).toBeGreaterThan(5 * (await area('HAS')));
    const fill = await maps.locator('.mkt-tile[data-symbol="AAPL"]').evaluate((el) => getComputedStyle(el).backgroundColor);
    expect(fill).toMatch(/^rgb\(/);
    await maps.locator('.mkt-tile[data-symbol="MSFT"]').click();
    await expect(page.getByTestId('tab-STOCK-MSFT')).toBeVisible();
  });

  test('the crypto tab reads "Top 100 by market cap" and opens a coin in its -USD form', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await enterAsGuest(page);
    await showWidget(page, 'tv-widgets');
    const maps = page.getByTestId('market-maps');
    await maps.getByRole('tab', { name: 'Crypto Heatmap' }).click();
    await expect(maps.getByTestId('crypto-heatmap')).toContainText('Top 100 by market cap');
    await maps.locator('.mkt-tile[data-symbol="BTCUSD"]').click();
    await expect(page.getByTestId('tab-CRYPTO-BTC-USD')).toBeVisible();
  });

  test('the overview widgets show the market and open what is pressed', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await enterAsGuest(page);
    const indices = page.getByTestId('indices-widget');
    await expect(indices.getByTestId('vix-gauge')).toContainText(/VIX\/VIX3M: \d\.\d\d (Contango|Backwardation|Flat)/);
    await expect(indices.locator('[data-symbol="SPY"]')).toContainText('SPY · S&P 500 ETF');
    await expect(page.getByTestId('breadth-widget')).toContainText(/A\/D Ratio \d+\.\d\d/);
    await expect(page.getByTestId('sectors-widget')).toContainText('1D ▼');
    const yields = page.getByTestId('yields-widget');
    await expect(yields).toContainText('10Y-2Y Spread');
    await expect(yields.getByTestId('freshness-stamp')).toBeVisible();
    await page.getByTestId('stocks-widget').getByRole('tab', { name: 'LATAM' }).click();
    await expect(page.getByTestId('stocks-widget').locator('[data-symbol="PETR4.SA"]')).toContainText('Petrobras');
    await page.getByTestId('commodities-forex-widget').locator('[data-symbol="USDJPY"]').click();
    await expect(page.getByTestId('tab-FOREX-USDJPY')).toBeVisible();
  });

  test('movers with IBEX and no 52-week list show the daily fallback; a 429 shows the rate-limit text', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    // The simulated market decides whether IBEX has 52-week extremes today; this answer pins the empty case.
    await page.route(/\/movers\/52w-extremes\?.*exchange=IBEX/, (route) =>
      route.fulfill({ json: { count: 0, data: [], type: 'highs', lookback_days: 252 } }),
    );
    await page.route(/\/movers\/unusual-volume/, (route) => route.fulfill({ status: 429, json: { error: 'Too many requests', code: 'rate_limited' } }));
    await enterAsGuest(page);
    const movers = page.getByTestId('movers-widget');
    await movers.getByRole('tab', { name: '52w Hi/Lo' }).click();
    await movers.getByLabel('Exchange').selectOption('IBEX');
    await expect(movers.getByTestId('movers-fallback')).toHaveText('No 52w extremes for this exchange. Showing daily gainers.');
    await expect(movers.locator('tbody tr').first()).toBeVisible();
    await expect(movers.locator('thead')).not.toContainText('Δ from extreme');
    await movers.getByRole('tab', { name: 'Unusual Vol' }).click();
    await expect(movers).toContainText('Movers is temporarily rate-limited. It will retry automatically.');
  });

  test('Quick Compare draws three crypto returns and survives a reload', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await enterAsGuest(page);
    await showWidget(page, 'quick-compare');
    const compare = page.getByTestId('quick-compare');
    await compare.getByRole('button', { name: 'BTC vs ETH vs SOL' }).click();
    const lines = compare.getByTestId('compare-chart').locator('polyline');
    await expect(lines).toHaveCount(3);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('vexa:quick-compare-v1') ?? 'null'));
    expect(stored.pinnedSymbols.map((p: { symbol: string }) => p.symbol)).toEqual(['BTC/USDT', 'ETH/USDT', 'SOL/USDT']);

    await page.reload();
    await showWidget(page, 'quick-compare');
    await expect(page.getByTestId('quick-compare').getByTestId('compare-chart').locator('polyline')).toHaveCount(3);
  });

  test('Quick Compare adds a fourth asset from its search, refuses a fifth, and keeps all four after a reload', async ({ page }) => {
    await page.setViewportSize({ width: 1600, height: 1000 });
    await enterAsGuest(page);
    await showWidget(page, 'quick-compare');
    const compare = page.getByTestId('quick-compare');
    await compare.getByRole('button', { name: 'BTC vs ETH vs SOL' }).click();
    await expect(compare.locator('.mkt-pill')).toHaveCount(3);
    await compare.getByRole('button', { name: '+ Add' }).click();
    await compare.getByPlaceholder('Search symbol or name').fill('doge');
    await compare.locator('.mkt-search__item', { hasText: 'Dogecoin' }).first().click();
    await expect(compare.locator('.mkt-pill')).toHaveCount(4);
    await expect(compare.getByTestId('compare-chart').locator('polyline')).toHaveCount(4);
    // A fifth cannot be added: the button is off and says why.
    const add = compare.getByRole('button', { name: '+ Add' });
    await expect(add).toBeDisabled();
    await expect(add).toHaveAttribute('title', 'Max 4 assets');

    await page.reload();
    await showWidget(page, 'quick-compare');
    const pills = page.getByTestId('quick-compare').locator('.mkt-pill');
    await expect(pills).toHaveCount(4);
    await expect(pills.nth(3)).toContainText('DOGE');
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('vexa:quick-compare-v1') ?? 'null').pinnedSymbols.length)).toBe(4);
  });
});
