import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

// The AI Activity rail against the real server: a chat answer's tool steps appear as live rows while
// it runs, and after a reload the server's log shows them again, one row per tool call.

test.use({ viewport: { width: 1600, height: 900 } });

const rail = (page: Page) => page.getByTestId('activity-rail');
const rows = (page: Page) => rail(page).getByTestId('activity-item');

test.beforeAll(async ({ request }) => {
  const probe = await request.post(`${BACKEND_URL}/dev/chat/faults`, { data: {} });
  test.skip(probe.status() === 404, 'this server has no answer stream yet');
});

test('a chat answer adds live rows that become one row per tool call after a reload', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(rail(page)).toBeVisible();
  await expect(rail(page)).toContainText('No AI activity yet.');

  const box = page.getByTestId('chat-composer');
  await box.fill('What is the price of AAPL?');
  await box.press('Enter');
  await expect(rows(page).first()).toBeVisible();
  await expect(page.getByTestId('chat-stop')).toHaveCount(0, { timeout: 60_000 });
  await expect(rail(page).locator('.act-pulse')).toHaveCount(0);
  const live = await rows(page).allTextContents();
  expect(live.length).toBeGreaterThan(0);
  await expect(rows(page).filter({ hasText: 'AAPL' }).first()).toBeVisible();

  await page.reload();
  await expect(rail(page)).toBeVisible();
  await expect(rows(page)).toHaveCount(live.length);
  const fromServer = await rows(page).allTextContents();
  // Same steps, each once: the server's items carry the tool call ids the live rows had.
  expect(new Set(fromServer).size).toBe(fromServer.length);

  // A server item opens by id: the drawer fetches its detail and the item counts as seen.
  const seen = page.waitForRequest((r) => r.method() === 'POST' && /\/activity\/[^/]+\/seen$/.test(r.url()));
  const detail = page.waitForResponse((r) => r.request().method() === 'GET' && /\/activity\/(?!unseen-count)[^/?]+$/.test(r.url()));
  await rows(page).first().click();
  const drawer = page.getByTestId('activity-detail');
  await expect(drawer).toBeVisible();
  expect((await detail).status()).toBe(200);
  await seen;
  await expect(drawer).toContainText('not investment advice');
  await page.keyboard.press('Escape');
  await expect(drawer).toHaveCount(0);
});
