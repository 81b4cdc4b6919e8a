import { expect, test } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

test('the web build loads and reaches the backend', async ({ page }) => {
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const configAsked = page.waitForRequest((request) => request.url().startsWith(`${BACKEND_URL}/app/config?`));
  await page.goto('/');
  await expect(page).toHaveTitle('Vexa Terminal');
  await expect(page.getByRole('heading', { name: 'Create your Vexa Terminal account' })).toBeVisible();
  await expect(page.locator('.app-root')).toHaveAttribute('data-distribution', 'web');
  await configAsked;
  expect(errors).toEqual([]);
});

test('the backend answers cross-origin requests from the web build', async ({ page }) => {
  await page.goto('/');
  const status = await page.evaluate(async (url) => (await fetch(`${url}/health`)).status, BACKEND_URL);
  expect(status).toBe(200);
});
