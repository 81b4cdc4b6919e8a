import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';
import { dashboardWith } from '../support/board';

// Memory and the morning brief against the real server: a fact said in the chat is listed in the
// Memory view and deleted there on the server; the Morning Brief widget explains an empty watchlist,
// and once the watchlist has a symbol it shows the brief the server writes.

const PASSWORD = 'correct-horse-9';

test.use({ viewport: { width: 1600, height: 900 } });

async function register(page: Page, tag: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Create account with email' }).click();
  await page.getByLabel('NAME').fill('Mina Memory');
  await page.getByLabel('EMAIL').fill(`${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

/** The bearer token the page sends, read from its next request to the given path. */
async function tokenFrom(page: Page, path: string, trigger: () => Promise<void>): Promise<string> {
  const request = page.waitForRequest((r) => new URL(r.url()).pathname === path && Boolean(r.headers().authorization));
  await trigger();
  return (await request).headers().authorization;
}

test('a fact said in the chat is listed in the Memory view, and deleting it there removes it on the server', async ({ page }) => {
  await dashboardWith(page, []);
  await register(page, 'memory');
  const box = page.getByTestId('chat-composer');
  await box.fill('Remember that I hold 50 AAPL');
  await box.press('Enter');
  await expect(page.getByTestId('chat-stop')).toHaveCount(0, { timeout: 60_000 });

  const token = await tokenFrom(page, '/memory/facts', async () => {
    await page.keyboard.press('Control+k');
    await page.keyboard.type('MEMORY');
    await page.getByRole('option', { name: /Memory & Briefs/ }).click();
  });
  const memory = page.getByTestId('memory-section');
  const fact = memory.getByTestId('memory-fact');
  await expect(fact).toHaveCount(1);
  await expect(fact).toContainText('50 AAPL');
  await expect(fact.locator('.mem-badge')).toHaveText('position');
  await expect(memory.getByTestId('memory-count')).toHaveText('1 fact');

  // A symbol the fact does not carry filters it out; its own symbol brings it back with the bulk button.
  await memory.getByLabel('Filter by symbol (e.g. AAPL, MSFT)…').fill('msft');
  await expect(memory).toContainText('No facts match your filter.');
  await expect(memory.getByTestId('memory-count')).toHaveText('0 of 1 fact');
  await memory.getByLabel('Filter by symbol (e.g. AAPL, MSFT)…').fill('aapl');
  await expect(memory.getByRole('button', { name: 'Delete 1 matching fact' })).toBeVisible();
  await memory.getByRole('button', { name: 'Clear search' }).click();

  const deleted = page.waitForResponse((r) => r.request().method() === 'DELETE' && new URL(r.url()).pathname.startsWith('/memory/facts/'));
  await fact.getByRole('button', { name: 'Forget this fact' }).click();
  expect((await deleted).ok()).toBe(true);
  await expect(memory).toContainText('No facts stored yet.');
  const stored = await page.request.get(`${BACKEND_URL}/memory/facts`, { headers: { Authorization: token } });
  expect(await stored.json()).toEqual({ facts: [] });
});

test('the Morning Brief asks for a watchlist symbol, generates itself once, and shows the brief once one is there', async ({ page }) => {
  await dashboardWith(page, ['morning-brief-inline']);
  const token = await tokenFrom(page, '/briefing/morning/latest', () => register(page, 'brief'));
  const auth = { Authorization: token };
  // A new account starts without watchlist symbols on the server.
  const widget = page.getByTestId('morning-brief');
  await expect(widget.getByTestId('morning-brief-status')).toHaveText('Morning Brief is not enabled yet.');

  const generations: string[] = [];
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/briefing/morning/generate') generations.push(r.method());
  });
  await widget.getByRole('button', { name: 'Enable' }).click();
  await expect(widget.getByTestId('morning-brief-error')).toHaveText('Add at least one asset to your watchlist to generate Morning Brief.');
  expect(generations).toEqual(['POST']);
  const config = await (await page.request.put(`${BACKEND_URL}/briefing/morning/config`, { headers: auth, data: {} })).json();
  expect(config.briefingTypes).toContain('morning');

  const list = await (await page.request.post(`${BACKEND_URL}/watchlists`, { headers: auth, data: { name: 'Brief list' } })).json();
  expect((await page.request.post(`${BACKEND_URL}/watchlists/${list.id}/items`, { headers: auth, data: { symbol: 'AAPL', type: 'STOCK' } })).ok()).toBe(true);

  // A refresh reads the brief again without generating a second time on this mount.
  await widget.getByRole('button', { name: 'Refresh' }).click();
  await expect(widget.getByTestId('morning-brief-status')).toHaveText(/^Enabled\. It will generate automatically at \d\d:\d\d \S+\.$/);
  expect(generations).toEqual(['POST']);

  await widget.getByRole('button', { name: 'Generate now' }).click();
  await expect(widget.locator('li').filter({ hasText: 'AAPL' }).first()).toBeVisible();
  await expect(widget.getByTestId('morning-brief-time')).toHaveText(/^[A-Z][a-z]{2} \d{1,2}:\d\d [AP]M$/);
  await expect(widget.getByRole('button', { name: 'Discuss in Vexa AI' })).toBeVisible();
});
