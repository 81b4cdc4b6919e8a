import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

const PASSWORD = 'correct-horse-9';

function uniqueEmail(tag: string): string {
  return `${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

async function openEmailForm(page: Page, option: 'Create account with email' | 'Sign in with email') {
  await page.getByRole('button', { name: option }).click();
}

async function submitRegistration(page: Page, email: string, name: string) {
  await page.goto('/');
  await openEmailForm(page, 'Create account with email');
  await page.getByLabel('NAME').fill(name);
  await page.getByLabel('EMAIL').fill(email);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
}

async function register(page: Page, email: string, name = 'Ada Lovelace') {
  await submitRegistration(page, email, name);
  await expect(page.getByTestId('signed-in')).toBeVisible();
}

async function signOut(page: Page) {
  await page.getByRole('button', { name: 'Log Out' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Log Out' }).click();
  await expect(page.getByTestId('sign-in-screen')).toBeVisible();
}

/** The session's tokens must never be written to local storage. */
async function localStorageKeys(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => Object.fromEntries(Object.entries(window.localStorage)));
}

test.describe('sign-in and session', () => {
  test('continue as guest', async ({ page }) => {
    await page.goto('/');
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await expect(page.getByTestId('signed-in')).toBeVisible();
    await expect(page.getByTestId('guest-banner')).toContainText('Browsing as guest');
    const stored = await localStorageKeys(page);
    expect(JSON.parse(stored['vexa:user']).role).toBe('GUEST');
    expect(Object.keys(stored).filter((k) => /token/i.test(k))).toEqual([]);
  });

  test('register, sign out, sign in again, and a wrong password', async ({ page }) => {
    const email = uniqueEmail('reg');
    await register(page, email);
    await expect(page.getByTestId('account-label')).toHaveText('Ada Lovelace');
    await signOut(page);
    expect((await localStorageKeys(page))['vexa:user']).toBeUndefined();

    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await openEmailForm(page, 'Sign in with email');
    await page.getByLabel('EMAIL').fill(email);
    await page.getByLabel('PASSWORD', { exact: true }).fill('not-the-password');
    await page.getByRole('button', { name: 'Sign In', exact: true }).click();
    await expect(page.getByTestId('auth-error')).toHaveText('Invalid email or password');
    await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
    await expect(page.getByTestId('auth-error')).toHaveCount(0);
    await page.getByRole('button', { name: 'Sign In', exact: true }).click();
    await expect(page.getByTestId('signed-in')).toBeVisible();
  });

  test('a registered e-mail cannot be registered twice', async ({ page, browser }) => {
    const email = uniqueEmail('twice');
    await register(page, email);
    const other = await browser.newPage();
    await submitRegistration(other, email, 'Someone Else');
    await expect(other.getByTestId('auth-error')).toHaveText('Email already registered');
    await other.close();
  });

  test('the session is restored after a reload, without tokens in local storage', async ({ page }) => {
    await register(page, uniqueEmail('reload'));
    const me = page.waitForRequest((r) => r.url() === `${BACKEND_URL}/auth/me`);
    await page.reload();
    await me;
    await expect(page.getByTestId('signed-in')).toBeVisible();
    await expect(page.getByTestId('account-label')).toHaveText('Ada Lovelace');
    const stored = await localStorageKeys(page);
    expect(Object.keys(stored).filter((k) => /token/i.test(k))).toEqual([]);
    expect(JSON.stringify(stored)).not.toContain('eyJ');
  });

  test('a guest upgraded through the account dialog keeps its id', async ({ page }) => {
    await page.goto('/');
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await expect(page.getByTestId('guest-banner')).toBeVisible();
    const guestId = JSON.parse((await localStorageKeys(page))['vexa:user']).id;

    await page.getByTestId('guest-banner').getByRole('button', { name: 'Sign Up' }).click();
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByRole('heading', { name: 'Create your free account' })).toBeVisible();
    const email = uniqueEmail('upgrade');
    await dialog.getByLabel('EMAIL').fill(email);
    await dialog.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
    await dialog.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
    const upgrade = page.waitForRequest((r) => r.url() === `${BACKEND_URL}/auth/upgrade-guest`);
    await dialog.getByRole('button', { name: 'Create Account', exact: true }).click();
    expect((await upgrade).headers().authorization).toMatch(/^Bearer /);
    await expect(page.getByRole('dialog')).toHaveCount(0);
    await expect(page.getByTestId('guest-banner')).toHaveCount(0);
    await expect(page.getByTestId('account-label')).toHaveText(email);
    const upgraded = JSON.parse((await localStorageKeys(page))['vexa:user']);
    expect(upgraded).toMatchObject({ id: guestId, email });
    expect(upgraded.role).not.toBe('GUEST');
  });

  test('Google sign-in completes through the local sign-in page', async ({ page }) => {
    await page.goto('/');
    await page.getByRole('button', { name: 'Create account with Google' }).click();
    await expect(page).toHaveURL(new RegExp(`^${BACKEND_URL}/dev/sign-in/google`));
    const email = uniqueEmail('google');
    await page.locator('input[name="email"]').fill(email);
    await page.locator('input[name="name"]').fill('Grace Hopper');
    await page.getByRole('button', { name: 'Continue' }).click();
    await expect(page.getByTestId('signed-in')).toBeVisible();
    await expect(page.getByTestId('account-label')).toHaveText('Grace Hopper');
    // The tokens came in the address fragment; it is gone from the address bar and the history entry.
    expect(page.url()).not.toContain('accessToken');
    expect(page.url()).not.toContain('auth-callback');
  });

  test('a sign-in return this tab did not start is refused', async ({ page }) => {
    const response = await page.request.post(`${BACKEND_URL}/auth/guest`, { headers: { 'Content-Type': 'application/json' } });
    const tokens = await response.json();
    const query = new URLSearchParams({
      accessToken: tokens.accessToken,
      refreshToken: tokens.refreshToken,
      user: JSON.stringify(tokens.user),
      state: '0b6c8f0e-2d5c-4c1e-9a55-3f1f1f1f1f1f',
    });
    await page.goto(`/#auth-callback?${query.toString()}`);
    await expect(page.getByTestId('sign-in-screen')).toBeVisible();
    expect(page.url()).not.toContain('accessToken');
  });

  test('the connection banner follows going offline and back', async ({ page, context }) => {
    await page.goto('/');
    await expect(page.getByTestId('sign-in-screen')).toBeVisible();
    const banner = page.getByTestId('connection-banner');
    await context.setOffline(true);
    await expect(banner).toContainText('Connection interrupted');
    await context.setOffline(false);
    await expect(banner).toContainText('Connection restored');
    await expect(banner).not.toContainText('Connection restored', { timeout: 10_000 });
  });
});

test.describe('in Spanish', () => {
  test.use({ locale: 'es-ES' });

  test('the sign-in screens speak Spanish', async ({ page }) => {
    await page.goto('/');
    await expect(page.getByRole('heading', { name: 'Crea tu cuenta de Vexa Terminal' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Crear cuenta con Google' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Continuar como invitado' })).toBeVisible();
    await page.getByRole('button', { name: 'Crear cuenta con email' }).click();
    await expect(page.getByPlaceholder('Tu nombre (opcional)')).toBeVisible();
    await page.getByLabel('CONTRASEÑA', { exact: true }).fill('1234567');
    await page.getByLabel('CONTRASEÑA', { exact: true }).blur();
    await expect(page.getByText('La contraseña debe tener al menos 8 caracteres')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Crear cuenta', exact: true })).toBeDisabled();

    await page.getByRole('button', { name: 'Inicia sesión', exact: true }).click();
    await expect(page.getByRole('heading', { name: 'Inicia sesión en Vexa Terminal' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Ocultar email y contraseña' })).toBeVisible();
    await page.getByRole('button', { name: '¿Olvidaste tu contraseña?' }).click();
    await expect(page.getByRole('heading', { name: 'Restablece tu contraseña' })).toBeVisible();
    await page.getByLabel('EMAIL').fill('nadie@example.test');
    await page.getByRole('button', { name: 'Enviar enlace' }).click();
    await expect(page.getByText('Revisa tu email para el enlace de restablecimiento.')).toBeVisible();
  });
});
