import { readFileSync } from 'node:fs';
import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';
import {
  backendGet,
  backendToken,
  enterAsGuest,
  openSettings,
  registerInPage,
  uniqueEmail,
  watchlistSymbols,
} from '../support/accounts';
import { ONBOARDING_DONE } from '../support/onboarding';

// The settings page against the real server: what a guest sees, the language switch, account deletion, and a
// backup carried from one profile into a fresh one.

const panel = (page: Page) => page.getByTestId('settings-panel');

async function registered(page: Page, tag: string): Promise<string> {
  const email = uniqueEmail(tag);
  await registerInPage(page, email);
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  return email;
}

test.describe('settings', () => {
  test('a guest sees neither push nor briefs; Español switches every text at once and the next question asks in Spanish', async ({ page }) => {
    await enterAsGuest(page);
    await openSettings(page);
    const settings = panel(page);
    await expect(settings.getByRole('heading', { name: 'Language' })).toBeVisible();
    await expect(settings.locator('[data-settings-block="push"]')).toHaveCount(0);
    await expect(settings.locator('[data-settings-block="briefs"]')).toHaveCount(0);
    // The web build offers no update button, and claims nothing about updates it has not checked.
    await expect(page.getByTestId('settings-version')).toHaveText(/^v\d+\.\d+\.\d+$/);
    await expect(page.getByTestId('settings-app-card').getByRole('button')).toHaveCount(0);

    const languages = settings.getByRole('radiogroup', { name: 'Chat response language' });
    await expect(languages.getByRole('radio', { name: 'Auto' })).toHaveAttribute('aria-checked', 'true');
    await languages.getByRole('radio', { name: 'Español' }).click();
    await expect(settings.getByRole('heading', { name: 'Idioma' })).toBeVisible();
    await expect(settings.getByRole('heading', { name: 'Tours y consejos' })).toBeVisible();
    await expect(page.getByTestId('tab-settings')).toHaveText(/Ajustes/);
    await expect(page.getByTestId('account-label')).toHaveText('Cuenta de invitado');
    await expect(settings.getByRole('radiogroup', { name: 'Idioma de las respuestas del chat' }).getByRole('radio', { name: 'Español' })).toHaveAttribute(
      'aria-checked',
      'true',
    );

    const question = page.waitForRequest((r) => r.method() === 'POST' && r.url() === `${BACKEND_URL}/chat/stream`);
    const box = page.getByTestId('chat-composer');
    await box.fill('¿Cómo va AAPL?');
    await box.press('Enter');
    expect((await question).postDataJSON()).toMatchObject({ locale: 'es' });

    // A guest's log-out warns that the guest data goes and offers to sign up instead.
    await settings.locator('[data-settings-block="sign-out"]').getByRole('button', { name: 'Cerrar sesión' }).click();
    const dialog = page.getByRole('dialog', { name: 'Cerrar sesión' });
    await expect(dialog).toContainText('invitado');
    await dialog.getByRole('button', { name: 'Regístrate' }).click();
    await expect(page.getByRole('heading', { name: 'Crea tu cuenta gratuita' })).toBeVisible();
  });

  test('a refused deletion keeps the dialog with its reason; an accepted one returns to sign-in and the server forgets the user', async ({ page, request }) => {
    const email = await registered(page, 'delete');
    const token = (await backendToken(request, email))!;
    await openSettings(page);
    await panel(page).getByRole('button', { name: 'Delete Account' }).click();
    const dialog = page.getByRole('dialog', { name: 'Delete Account' });
    await expect(dialog).toContainText('This will permanently delete your account and all associated data:');
    await expect(dialog).toContainText('This action cannot be undone.');

    let refuse = true;
    await page.route(`${BACKEND_URL}/users/me`, async (route) => {
      if (route.request().method() !== 'DELETE' || !refuse) return route.fallback();
      refuse = false;
      await route.fulfill({ status: 503, contentType: 'application/json', body: JSON.stringify({ message: 'Deletion is paused for maintenance' }) });
    });
    await dialog.getByRole('button', { name: 'Delete My Account' }).click();
    await expect(dialog.getByTestId('delete-account-error')).toHaveText('Deletion is paused for maintenance');
    await expect(dialog.getByRole('button', { name: 'Cancel' })).toBeEnabled();

    await dialog.getByRole('button', { name: 'Delete My Account' }).click();
    await expect(page.getByTestId('sign-in-screen')).toBeVisible();
    expect(await backendToken(request, email)).toBeNull();
    const me = await request.get(`${BACKEND_URL}/auth/me`, { headers: { Authorization: `Bearer ${token}` } });
    expect(me.status()).toBe(401);
  });

  test('a backup exported from Settings restores workspaces, watchlists and memory facts into a fresh profile', async ({ page, browser, request }) => {
    const email = await registered(page, 'backup-from');
    const token = (await backendToken(request, email))!;
    const fact = { id: 'f1', type: 'preference', content: 'Prefers dividend growers over buybacks', symbols: ['JNJ'] };
    const added = await request.post(`${BACKEND_URL}/memory/facts`, { headers: { Authorization: `Bearer ${token}` }, data: { facts: [fact] } });
    expect(added.ok()).toBe(true);
    await page.getByTestId('workspace-chip').click();
    await page.getByTestId('workspace-menu').getByRole('menuitem', { name: 'New workspace' }).click();
    const create = page.getByRole('dialog', { name: 'New workspace' });
    await page.keyboard.type('Income desk');
    await create.getByRole('button', { name: 'Create' }).click();
    await expect(page.getByTestId('workspace-chip')).toHaveText('Income desk');
    const lists = await backendGet<Array<{ id: string }>>(request, token, '/watchlists/all');
    await request.post(`${BACKEND_URL}/watchlists/${lists[0].id}/items`, { headers: { Authorization: `Bearer ${token}` }, data: { symbol: 'JNJ' } });
    await page.reload();
    await expect(page.getByTestId('workspace-frame')).toBeVisible();

    await openSettings(page);
    const backup = panel(page).locator('.backup-section');
    await backup.getByLabel('Include AI memory facts').check();
    const download = page.waitForEvent('download');
    await backup.getByRole('button', { name: 'Export to file' }).click();
    const file = await (await download).path();
    expect(JSON.parse(readFileSync(file, 'utf8')).sections.memoryFacts).toHaveLength(1);

    const context = await browser.newContext({ storageState: ONBOARDING_DONE });
    const fresh = await context.newPage();
    const otherEmail = await registered(fresh, 'backup-to');
    await openSettings(fresh);
    await panel(fresh).locator('.backup-section input[type="file"]').setInputFiles(file);
    const dialog = fresh.getByRole('dialog');
    await dialog.getByRole('checkbox', { name: /memory facts/i }).first().check();
    await dialog.locator('.choice--confirm input').check();
    await dialog.getByRole('button', { name: 'Apply' }).click();
    await expect(dialog.getByRole('heading', { name: /^Imported \d+ items?$/ })).toBeVisible();
    await dialog.getByRole('button', { name: 'Done' }).click();

    await fresh.getByTestId('workspace-chip').click();
    await expect(fresh.getByTestId('workspace-menu').getByRole('menuitem', { name: 'Income desk', exact: true })).toBeVisible();
    const otherToken = (await backendToken(request, otherEmail))!;
    await expect.poll(() => watchlistSymbols(request, otherToken)).toContain('JNJ');
    const facts = await backendGet<{ facts: Array<{ content: string }> }>(request, otherToken, '/memory/facts');
    expect(facts.facts.map((f) => f.content)).toContain(fact.content);
    await context.close();
  });
});
