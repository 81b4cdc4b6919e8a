import { expect as baseExpect, request as http, test, type BrowserContext, type Page } from '@playwright/test';
import { BACKEND_URL, SERVER_BINARY } from '../support/addresses';
import { startServer, type RunningServer } from '../support/server';

// The portfolio panel against the real server, as a person uses it: adding a holding and reading its
// figures, a refresh that moves the price, the chart's timeframes, and linking the brokerage stand-in
// through its connection page and the app's callback. The market runs sixty times faster on a server of
// this file's own, from a weekday afternoon in session, so a price moves every second; the page's calls to
// the usual backend address (and the connection page's) are passed on to it.

const expect = baseExpect.configure({ timeout: 30_000 });
test.describe.configure({ timeout: 180_000 });

const PASSWORD = 'correct-horse-9';
const MARKET_START = '2026-12-15T15:00:00Z';
const PURCHASE_DATE = '2026-12-01';

let market: RunningServer;

test.beforeAll(async () => {
  market = await startServer({
    binary: SERVER_BINARY,
    port: 0,
    extraArgs: ['--dev', '--clock', `accelerated:60@${MARKET_START}`, '--auth-rate-limit', '100000'],
  });
  // A server built without the portfolio routes answers 404 where a signed-out caller gets 401.
  const context = await http.newContext();
  const status = (await context.get(`${market.apiUrl}/portfolio/default`)).status();
  await context.dispose();
  test.skip(status === 404, 'this server has no portfolio routes');
});

test.afterAll(async () => {
  await market?.stop();
});

async function forwardToMarket(context: BrowserContext) {
  await context.route(`${BACKEND_URL}/**`, (route) => route.continue({ url: market.apiUrl + route.request().url().slice(BACKEND_URL.length) }));
}

test.beforeEach(async ({ context }) => {
  await forwardToMarket(context);
});

function uniqueEmail(tag: string): string {
  return `${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

async function registerAndOpenPortfolio(page: Page, tag: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Create account with email' }).click();
  await page.getByLabel('NAME').fill('Petra Portfolio');
  await page.getByLabel('EMAIL').fill(uniqueEmail(tag));
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
  await expect(page.getByTestId('explorer')).toBeVisible();
  await page.getByTestId('explorer').getByRole('button', { name: 'Portfolio' }).click();
  await expect(page.getByTestId('pf-empty')).toBeVisible();
}

async function addHolding(page: Page, symbol: string, quantity: string, price: string) {
  await page.getByTestId('pf-empty').getByRole('button', { name: 'Add position' }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByTestId('pf-asset-search').fill(symbol);
  await dialog.getByTestId(`pf-result-${symbol}`).click();
  await expect(dialog.getByTestId('pf-chosen-asset')).toContainText(symbol);
  await dialog.getByLabel('Quantity').fill(quantity);
  await dialog.getByLabel('Average Price (optional)').fill(price);
  await dialog.getByLabel('Purchase Date').fill(PURCHASE_DATE);
  await dialog.getByRole('button', { name: 'Add Holding' }).click();
  await expect(dialog).toBeHidden();
}

test.describe('portfolio panel', () => {
  test('adding AAPL 10 at 150 shows its value, P&L, weight and quantity; a refresh flashes the moved price; the timeframes redraw', async ({ page }) => {
    // The page's timers run on a clock the test can stop, so the price flash stays until it has been seen.
    await page.clock.install();
    await registerAndOpenPortfolio(page, 'pf-add');

    // The dialog refuses a quantity that is not above 0 and keeps the entry.
    await page.getByTestId('pf-empty').getByRole('button', { name: 'Add position' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByTestId('pf-asset-search').fill('AAPL');
    await dialog.getByTestId('pf-result-AAPL').click();
    await dialog.getByLabel('Quantity').fill('0');
    await dialog.getByRole('button', { name: 'Add Holding' }).click();
    await expect(dialog.getByRole('alert')).toHaveText('Select an asset and enter a valid quantity');
    await dialog.getByRole('button', { name: 'Cancel' }).click();

    await addHolding(page, 'AAPL', '10', '150');
    const row = page.getByTestId('pf-row-AAPL');
    await expect(row.getByTestId('pf-quantity')).toHaveText('10 shares');
    await expect(row.getByTestId('pf-weight')).toHaveText('100.0%');
    await expect(row.getByTestId('pf-value')).toHaveText(/^\$[\d,]+\.\d{2}$/);
    await expect(row.getByTestId('pf-pl')).toHaveText(/^[+\u2212]\$[\d,]+\.\d{2}$/);
    await expect(page.getByTestId('pf-total')).toHaveText(/^\$[\d,]+\.\d{2}$/);

    // The dated purchase is one BUY record; the holding keeps quantity 10.
    await row.click();
    await expect(page.getByTestId('pf-transaction')).toHaveCount(1);
    await expect(page.getByTestId('pf-transaction')).toContainText('BUY');

    // Stop the page's timers, wait until the market has moved past the shown price, then let the
    // 30-second refresh run.
    await page.clock.pauseAt(Date.now() + 1_000);
    const price = row.getByTestId('pf-price');
    const shown = (await price.innerText()).replace(/[$,]/g, '');
    const guest = await http.newContext();
    const { accessToken } = await (await guest.post(`${market.apiUrl}/auth/guest`, { data: {} })).json();
    const api = await http.newContext({ extraHTTPHeaders: { Authorization: `Bearer ${accessToken}` } });
    await guest.dispose();
    await baseExpect
      .poll(async () => Number((await (await api.get(`${market.apiUrl}/stocks/quote/AAPL`)).json()).price).toFixed(2), { timeout: 20_000 })
      .not.toBe(Number(shown).toFixed(2));
    await api.dispose();
    const refreshed = page.waitForResponse((r) => /\/portfolio\/[^/]+$/.test(new URL(r.url()).pathname) && r.request().method() === 'GET');
    // One jump past the refresh period: the refresh runs once and the flash's own timer stays stopped.
    await page.clock.fastForward(30_000);
    await refreshed;
    await expect(price).toHaveAttribute('data-flash', /^(up|down)$/);
    await page.clock.resume();

    // Each timeframe asks for its own series and draws it.
    for (const [label, frame] of [['1Y', '1Y'], ['All', 'ALL'], ['1M', '1M']] as const) {
      const answer = page.waitForResponse((r) => r.url().includes(`/performance?timeframe=${frame}`));
      await page.getByTestId('portfolio-panel').getByRole('button', { name: label, exact: true }).click();
      await answer;
      await expect(page.getByTestId('pf-chart')).toHaveAttribute('data-timeframe', frame);
      await expect(page.getByTestId('pf-chart')).not.toHaveAttribute('data-points', '0');
    }

    // Delete asks first, then the row goes.
    await row.getByRole('button', { name: 'Delete' }).click();
    await expect(page.getByTestId('pf-confirm-text')).toHaveText('Remove AAPL from portfolio?');
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await expect(page.getByTestId('pf-empty')).toBeVisible();
  });

  test('the brokerage stand-in links through its page and the callback link, shows positions, and Disconnect asks and clears', async ({ page, context }) => {
    await registerAndOpenPortfolio(page, 'pf-broker');
    const section = page.getByTestId('pf-brokerage');
    await expect(section).toBeVisible();

    // The connection page opens outside the app (a new tab in a browser); linking there ends on the
    // app's callback link, which the host hands to the page as its window event.
    const opened = context.waitForEvent('page');
    await section.getByRole('button', { name: 'Connect a broker or exchange' }).click();
    const linkPage = await opened;
    await linkPage.waitForLoadState();
    await linkPage.getByRole('button').first().click();
    await linkPage.close();
    await page.evaluate(() => window.dispatchEvent(new Event('brokerage-connect-callback')));

    await expect(section.getByTestId('pf-brokerage-connected')).toHaveText('Connected');
    await expect(section.getByTestId('pf-brokerage-holdings').locator('[data-testid^="pf-position-"]').first()).toBeVisible();

    await section.getByRole('button', { name: 'Disconnect' }).click();
    await expect(page.getByTestId('pf-confirm-text')).toHaveText('Disconnect your linked account? Your manually tracked holdings stay.');
    await page.getByRole('dialog').getByRole('button', { name: 'Disconnect' }).click();
    await expect(section.getByRole('button', { name: 'Connect a broker or exchange' })).toBeVisible();
    await expect(section.locator('[data-testid^="pf-position-"]')).toHaveCount(0);
  });
});
