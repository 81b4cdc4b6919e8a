import { expect as baseExpect, test, type Page } from '@playwright/test';

// The System Status panel against the real server: four groups asked at once with their latencies,
// and a group whose endpoint fails (an answer of our own) reading "Status check failed" on its own.
const expect = baseExpect.configure({ timeout: 30_000 });

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

async function openStatus(page: Page) {
  await page.keyboard.press('Control+k');
  await page.keyboard.type('status');
  await page.getByRole('option', { name: /System Status/ }).click();
  return page.getByTestId('status-panel');
}

test('the status panel lists four groups with latencies; a failing group reads "Status check failed"', async ({ page }) => {
  const statusHeaders: Array<Record<string, string>> = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname.startsWith('/status/')) statusHeaders.push(r.headers());
  });
  let failMovers = true;
  await page.route(/\/status\/movers$/, (route) => (failMovers ? route.fulfill({ status: 503, body: 'down' }) : route.fallback()));
  await page.route(/\/status\/markets$/, (route) =>
    route.fulfill({
      json: {
        ok: 3,
        total: 4,
        services: [
          { name: 'Quotes', path: '/quotes', ok: true, error: null, latencyMs: 4.2 },
          { name: '<b>Crypto</b>', path: '/crypto', ok: false, error: 'upstream <i>timeout</i>', latencyMs: 12000 },
          { name: 'Forex', path: '/forex', ok: true, error: null, latencyMs: 2 },
          { name: 'Commodities', path: '/commodities', ok: true, error: null, latencyMs: 3 },
        ],
      },
    }),
  );
  await enterAsGuest(page);
  const panel = await openStatus(page);

  const dashboard = panel.getByTestId('status-group-dashboard');
  await expect(dashboard.getByTestId('status-line')).toHaveText('Available');
  await expect(dashboard.getByTestId('status-count')).toHaveText(/^(\d+)\/\1$/);
  await dashboard.getByRole('button').click();
  await expect(dashboard.getByTestId('status-service').first()).toContainText(/\d+ms$/);

  const movers = panel.getByTestId('status-group-movers');
  await expect(movers.getByTestId('status-line')).toHaveText('Status check failed');
  await movers.getByRole('button').click();
  await expect(movers).toContainText('Could not reach status endpoint: HTTP 503');

  // A group with one unhealthy service opens by itself and shows the names as plain text.
  const markets = panel.getByTestId('status-group-markets');
  await expect(markets.getByTestId('status-line')).toHaveText('1 issue detected');
  await expect(markets.getByTestId('status-count')).toHaveText('3/4');
  await expect(markets.getByTestId('status-service').nth(1)).toContainText('<b>Crypto</b>upstream <i>timeout</i>12000ms');
  await expect(panel.getByTestId('status-group-macro').getByTestId('status-line')).toHaveText('Available');
  await expect(panel.getByTestId('status-summary')).toContainText('Some services may be unavailable');
  await expect(panel.getByTestId('status-checked')).toHaveText(/^Checked \d+s ago$/);
  // The checks go out without the session's token.
  expect(statusHeaders).toHaveLength(4);
  for (const headers of statusHeaders) expect(headers.authorization).toBeUndefined();

  failMovers = false;
  await page.unroute(/\/status\/markets$/);
  await panel.getByRole('button', { name: 'Refresh' }).click();
  await expect(movers.getByTestId('status-line')).toHaveText('Available');
  await expect(panel.getByTestId('status-summary')).toContainText('All systems operational');
});
