import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

// Alert rules and price alerts against the real server: the server's evaluation fires a rule, the next poll
// shows it (toast, drawer, widget), Re-arm makes it active again; a chat request creates a price alert that the
// drawer lists and cancels.

const PASSWORD = 'correct-horse-9';

test.use({ viewport: { width: 1600, height: 900 } });

async function register(page: Page, tag: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Create account with email' }).click();
  await page.getByLabel('NAME').fill('Alma Alerts');
  await page.getByLabel('EMAIL').fill(`${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

/** One evaluation at once instead of waiting for the server's minute. */
async function evaluate(page: Page) {
  const response = await page.request.post(`${BACKEND_URL}/dev/alerts/evaluate`, { data: {} });
  expect(response.ok()).toBe(true);
  return (await response.json()) as { firedRules: unknown[] };
}

const drawer = (page: Page) => page.getByTestId('alerts-drawer');

test.beforeAll(async ({ request }) => {
  const probe = await request.post(`${BACKEND_URL}/dev/alerts/evaluate`, { data: {} });
  test.skip(probe.status() === 404, 'this server has no alerts yet');
});

test('a rule below the price fires at the next poll: toast, "Triggered ×1", the widget row; Re-arm makes it active', async ({ page }) => {
  await register(page, 'alert-rule');
  await page.keyboard.press('Control+k');
  await page.keyboard.type('/alert AAPL > 1 breakout');
  await page.keyboard.press('Enter');
  const composer = page.getByRole('dialog', { name: 'New alert' });
  await expect(composer.getByTestId('al-composer-preview')).toHaveText('Alert when AAPL > $1 — breakout');
  await composer.getByRole('button', { name: 'Create alert' }).click();
  await expect(composer).toHaveCount(0);

  expect((await evaluate(page)).firedRules).toHaveLength(1);
  // The poll runs at once when the window gains the focus, else within 30 s.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  const toast = page.getByTestId('alert-toasts').getByRole('status');
  await expect(toast).toContainText('Alert triggered: AAPL');
  await expect(toast).toContainText('Alert when AAPL > $1 — breakout');

  await page.evaluate(() => window.dispatchEvent(new CustomEvent('vexa:scroll-to-widget', { detail: { id: 'triggered-alerts-today' } })));
  const widget = page.getByTestId('alerts-fired-today');
  await expect(widget).toContainText('Alerts fired 1');
  await expect(widget.getByRole('button', { name: /Alert when AAPL > \$1 — breakout/ })).toContainText(/1m ago/);

  // The web build's bell counts the unread rule; opening it from the toast reads it.
  await expect(page.getByTestId('alerts-bell-badge')).toHaveText('1');
  await toast.click();
  await expect(page.getByTestId('alerts-bell-badge')).toHaveCount(0);
  const row = drawer(page).getByTestId('alert-rule-AAPL');
  await expect(row).toContainText('Triggered');
  await expect(row).toContainText('×1');
  await expect(row).toContainText('Last fired:');
  await row.getByRole('button', { name: 'Re-arm' }).click();
  await expect(row).toContainText('Active');
  await expect(row).toContainText('×1');
  await expect(row.getByRole('button', { name: 'Pause' })).toBeVisible();
  // The server kept the history and armed it again: the next evaluation fires it a second time.
  expect((await evaluate(page)).firedRules).toHaveLength(1);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await expect(row).toContainText('×2');
});

test('a chat request for a price alert lists it in the drawer, where it can be cancelled', async ({ page }) => {
  await register(page, 'price-alert');
  const box = page.getByTestId('chat-composer');
  await box.fill('alert me if AAPL hits 200');
  await box.press('Enter');
  await expect(page.getByTestId('chat-stop')).toHaveCount(0, { timeout: 60_000 });
  await expect(page.getByTestId('chat-answer').last()).toContainText('AAPL');

  await page.evaluate(() => window.dispatchEvent(new CustomEvent('vexa:open-alerts-drawer', { detail: {} })));
  await drawer(page).getByRole('tab', { name: 'Price Alerts' }).click();
  const alert = drawer(page).getByTestId('price-alert-AAPL');
  await expect(alert).toContainText(/crosses above \$200|drops below \$200/);
  const cancelled = page.waitForResponse((r) => r.request().method() === 'DELETE' && /\/price-alerts\/[^/]+$/.test(r.url()));
  await alert.getByRole('button', { name: 'Cancel alert' }).click();
  expect((await cancelled).ok()).toBe(true);
  await expect(alert).toHaveCount(0);
  await expect(drawer(page)).toContainText('No active alerts.');
});
