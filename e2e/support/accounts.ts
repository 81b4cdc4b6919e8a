import { expect, type APIRequestContext, type Page } from '@playwright/test';
import { BACKEND_URL } from './addresses';

export const PASSWORD = 'correct-horse-9';

export function uniqueEmail(tag: string): string {
  return `${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

/** Registers through the sign-in screen's own form. */
export async function registerInPage(page: Page, email: string, name = 'Ada Lovelace'): Promise<void> {
  await page.goto('/');
  await page.getByRole('button', { name: 'Create account with email' }).click();
  await page.getByLabel('NAME').fill(name);
  await page.getByLabel('EMAIL').fill(email);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
}

export async function enterAsGuest(page: Page): Promise<void> {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
}

/** Signs in beside the page, for looking at what the server holds; null when the server refuses. */
export async function backendToken(request: APIRequestContext, email: string): Promise<string | null> {
  const answer = await request.post(`${BACKEND_URL}/auth/login`, { data: { email, password: PASSWORD } });
  return answer.ok() ? ((await answer.json()) as { accessToken: string }).accessToken : null;
}

export async function backendGet<T>(request: APIRequestContext, token: string, path: string): Promise<T> {
  const answer = await request.get(`${BACKEND_URL}${path}`, { headers: { Authorization: `Bearer ${token}` } });
  expect(answer.ok(), `${path} answered ${answer.status()}`).toBe(true);
  return (await answer.json()) as T;
}

export async function watchlistSymbols(request: APIRequestContext, token: string): Promise<string[]> {
  const lists = await backendGet<Array<{ items: Array<{ symbol: string }> }>>(request, token, '/watchlists/all');
  return lists.flatMap((list) => list.items.map((item) => item.symbol));
}

/** Opens the settings panel from the Explorer's settings button. */
export async function openSettings(page: Page, label = 'Settings'): Promise<void> {
  await page.getByRole('button', { name: label, exact: true }).first().click();
  await expect(page.getByTestId('settings-panel')).toBeVisible();
}
