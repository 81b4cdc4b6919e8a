import { execFileSync } from 'node:child_process';
import { expect as baseExpect, request as http, test, type BrowserContext, type Page } from '@playwright/test';
import { BACKEND_URL, SERVER_BINARY } from '../support/addresses';
import { startServer, type RunningServer } from '../support/server';

// The AI Portfolio against the real server: an administrator (made so by the operator command) opens it and
// sees its positions refresh; a user gets no button and a 403 from the server. The market runs 600 times faster
// on a server of this file's own, so crypto prices move between two loads; the page's clock is driven past the
// 30-second refresh instead of waiting for it.

const expect = baseExpect.configure({ timeout: 30_000 });
test.describe.configure({ timeout: 180_000 });

const PASSWORD = 'correct-horse-9';
let market: RunningServer;

test.beforeAll(async () => {
  market = await startServer({
    binary: SERVER_BINARY,
    port: 0,
    extraArgs: ['--dev', '--clock', 'accelerated:600@2026-12-15T15:00:00Z', '--auth-rate-limit', '100000'],
  });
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

const uniqueEmail = (tag: string) => `${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;

async function registerByApi(email: string): Promise<string> {
  const api = await http.newContext();
  const answer = await api.post(`${market.apiUrl}/auth/register`, { data: { email, password: PASSWORD, name: 'Bot Watcher' } });
  expect(answer.status()).toBe(200);
  const token = (await answer.json()).accessToken as string;
  await api.dispose();
  return token;
}

async function signIn(page: Page, email: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByRole('button', { name: 'Sign in with email' }).click();
  await page.getByLabel('EMAIL').fill(email);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.getByTestId('explorer')).toBeVisible();
}

test('an administrator opens the AI Portfolio and sees its positions refresh', async ({ page }) => {
  const email = uniqueEmail('bot-admin');
  await registerByApi(email);
  execFileSync(SERVER_BINARY, ['grant-role', email, 'ADMIN', '--data-dir', market.dataDir]);

  await page.clock.install();
  await signIn(page, email);
  await page.getByTestId('explorer').getByRole('button', { name: 'AI Portfolio' }).click();
  const panel = page.getByTestId('bot-panel');
  await expect(panel).toBeVisible();
  await panel.getByRole('button', { name: /CRYPTO · / }).click();
  const price = panel.getByTestId('bot-position-price').first();
  await expect(price).toHaveText(/^\$/);
  const before = await price.textContent();

  const refreshed = page.waitForResponse((r) => /\/bot\/portfolio\/[^/]+\/positions$/.test(new URL(r.url()).pathname) && r.status() === 200);
  await page.clock.fastForward(30_000);
  await refreshed;
  await expect(price).not.toHaveText(before ?? '');
  await expect(panel.getByTestId('bot-recent-trades').getByTestId('bot-trade-card').first()).toBeVisible();
});

test('a user sees no AI Portfolio button and the server refuses the bots', async ({ page }) => {
  const email = uniqueEmail('bot-user');
  const token = await registerByApi(email);
  const api = await http.newContext();
  expect((await api.get(`${market.apiUrl}/bot/portfolios`, { headers: { Authorization: `Bearer ${token}` } })).status()).toBe(403);
  await api.dispose();

  await signIn(page, email);
  const explorer = page.getByTestId('explorer');
  await expect(explorer.getByRole('button', { name: 'Portfolio', exact: true })).toBeVisible();
  await expect(explorer.getByRole('button', { name: 'AI Portfolio' })).toHaveCount(0);
});
