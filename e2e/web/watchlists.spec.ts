import { expect, request as http, test, type Browser, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';

// Watchlists and the Explorer against the real server: lists kept on the server, their local copy,
// folders shared by every browser of an account, and one user's lists hidden from the next.

const PASSWORD = 'correct-horse-9';

function uniqueEmail(tag: string): string {
  return `${tag}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

async function register(page: Page, email: string) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Create account with email' }).click();
  await page.getByLabel('NAME').fill('Wanda Watcher');
  await page.getByLabel('EMAIL').fill(email);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByLabel('CONFIRM PASSWORD').fill(PASSWORD);
  await page.getByRole('button', { name: 'Create Account', exact: true }).click();
  await expect(page.getByTestId('explorer')).toBeVisible();
}

async function signIn(page: Page, email: string) {
  await page.goto('/');
  // A browser that never signed in opens on the registration screen, which links to the sign-in one.
  const emailForm = page.getByRole('button', { name: 'Sign in with email' });
  const toSignIn = page.getByRole('button', { name: 'Sign in', exact: true });
  await expect(emailForm.or(toSignIn)).toBeVisible();
  if (await toSignIn.isVisible()) await toSignIn.click();
  await emailForm.click();
  await page.getByLabel('EMAIL').fill(email);
  await page.getByLabel('PASSWORD', { exact: true }).fill(PASSWORD);
  await page.getByRole('button', { name: 'Sign In', exact: true }).click();
  await expect(page.getByTestId('explorer')).toBeVisible();
}

async function signOut(page: Page) {
  await page.getByRole('button', { name: 'Log Out' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Log Out' }).click();
  await expect(page.getByTestId('sign-in-screen')).toBeVisible();
}

/** Searches the Explorer and adds the result row's symbol through its context menu. */
async function addFromExplorer(page: Page, query: string, symbol: string) {
  const search = page.getByTestId('explorer-search');
  await search.fill(query);
  const row = page.getByTestId('explorer-results').getByTestId(`ex-row-${symbol}`);
  await row.click({ button: 'right' });
  await page.getByTestId('menu-add-to-watchlist').click();
  await expect(page.getByTestId(`wl-row-${symbol}`)).toBeVisible();
}

async function quickAdd(page: Page, text: string) {
  await page.keyboard.press('Control+k');
  await page.keyboard.type('/watchlist');
  await page.keyboard.press('Enter');
  await page.getByTestId('wl-quickadd-field').fill(text);
  await page.keyboard.press('Enter');
}

const rowSymbols = (page: Page) =>
  page.locator('[data-testid^="wl-row-"]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-testid')!.slice('wl-row-'.length)));

test.describe('watchlists', () => {
  // A server built without the watchlist routes answers 404 where a signed-out caller gets 401.
  test.beforeAll(async () => {
    const context = await http.newContext();
    const status = (await context.get(`${BACKEND_URL}/watchlists/all`)).status();
    await context.dispose();
    test.skip(status === 404, 'this server has no watchlist routes');
  });

  test('a new account adds AAPL and BTC-USD from the Explorer with prices, and they come back from the server', async ({ page }) => {
    await register(page, uniqueEmail('wl-add'));
    await expect(page.getByTestId('wl-active-name')).toHaveText('Main');
    await addFromExplorer(page, 'AAPL', 'AAPL');
    await addFromExplorer(page, 'BTC', 'BTC-USD');
    for (const symbol of ['AAPL', 'BTC-USD']) {
      await expect(page.getByTestId(`wl-row-${symbol}`).getByTestId('wl-price')).toHaveText(/^\$[\d,]+\.\d{2}$/);
    }
    // A symbol already in the list is offered as "In Watchlist", disabled.
    await page.getByTestId('explorer-results').getByTestId('ex-row-BTC-USD').click({ button: 'right' });
    await expect(page.getByRole('menuitem', { name: 'In Watchlist' })).toBeDisabled();
    await page.keyboard.press('Escape');

    // Without the local copy, the reload can only have the rows from the server.
    await page.evaluate(() => localStorage.removeItem('vexa:watchlist-groups-v1'));
    await page.reload();
    await expect.poll(() => rowSymbols(page)).toEqual(['AAPL', 'BTC-USD']);
    await expect(page.getByTestId('wl-row-AAPL').getByTestId('wl-price')).toBeVisible();
  });

  test('a second list is created, renamed and deleted, and the last list cannot be deleted', async ({ page }) => {
    await register(page, uniqueEmail('wl-lists'));
    await page.getByTestId('wl-switcher').click();
    await page.getByTestId('wl-new-list').click();
    await page.getByTestId('wl-new-name').fill('main');
    await page.getByTestId('wl-create').click();
    await expect(page.getByTestId('wl-create-error')).toHaveText('Watchlist "main" already exists');
    await page.getByTestId('wl-new-name').fill('Ideas');
    await page.keyboard.press('Enter');
    await expect(page.getByTestId('wl-active-name')).toHaveText('Ideas');

    await page.getByTestId('wl-switcher').click();
    await page.getByTestId('wl-manage').click();
    const ideas = page.getByTestId('wl-manage-row-Ideas');
    await ideas.getByTestId('wl-rename').click();
    await page.getByTestId('wl-rename-field').fill('Chips');
    await page.keyboard.press('Enter');
    await expect(page.getByTestId('wl-manage-row-Chips')).toBeVisible();
    await page.reload();
    await page.getByTestId('wl-switcher').click();
    await expect(page.getByTestId('wl-choose-Chips')).toBeVisible();
    await page.getByTestId('wl-manage').click();

    await page.getByTestId('wl-manage-row-Chips').getByTestId('wl-delete').click();
    await page.getByTestId('wl-confirm-yes').click();
    await expect(page.getByTestId('wl-manage-row-Chips')).toHaveCount(0);
    await page.getByTestId('wl-manage-row-Main').getByTestId('wl-delete').click();
    await expect(page.getByTestId('wl-last-refusal')).toHaveText('Cannot delete the last watchlist');
  });

  test('with the server unreachable an add rolls back with the toast, and a local-only list survives the refresh', async ({ page }) => {
    await page.clock.install();
    await register(page, uniqueEmail('wl-offline'));
    await quickAdd(page, 'aapl');
    await expect(page.getByTestId('wl-row-AAPL')).toBeVisible();

    const watchlistCalls = (url: URL) => url.pathname.startsWith('/watchlists');
    await page.context().route(watchlistCalls, (route) => route.abort('connectionrefused'));
    await quickAdd(page, 'msft');
    await expect(page.getByTestId('toasts')).toContainText('Could not save MSFT to watchlist.');
    await expect(page.getByTestId('wl-row-MSFT')).toHaveCount(0);
    await expect(page.getByTestId('wl-row-AAPL')).toBeVisible();

    // A list that only this browser has (as an older version or an offline import leaves it), written as the
    // page starts again so that nothing the running page stores on its way out can replace it.
    await page.addInitScript(() => {
      if (sessionStorage.getItem('wl-offline-seeded')) return;
      sessionStorage.setItem('wl-offline-seeded', '1');
      const groups = JSON.parse(localStorage.getItem('vexa:watchlist-groups-v1') ?? '[]');
      groups.push({ id: 'local-offline', name: 'Offline ideas', symbols: [{ symbol: 'NVDA', name: 'NVDA', type: 'STOCK' }], itemIdMap: {} });
      localStorage.setItem('vexa:watchlist-groups-v1', JSON.stringify(groups));
    });
    await page.reload();
    await expect(page.getByTestId('wl-row-AAPL')).toBeVisible();
    await page.context().unroute(watchlistCalls);
    await page.clock.runFor(31_000);
    await page.getByTestId('wl-switcher').click();
    await expect(page.getByTestId('wl-choose-Offline ideas')).toBeVisible();
    await page.getByTestId('wl-choose-Offline ideas').click();
    await expect.poll(() => rowSymbols(page)).toEqual(['NVDA']);
  });

  test('a folder tree made by drag is the same in a second browser of the account, and another user sees none of it', async ({ page, browser }) => {
    // Three sign-ins with password hashing and a second browser.
    test.slow();
    const email = uniqueEmail('wl-folders');
    await register(page, email);
    await quickAdd(page, 'AAPL');
    await quickAdd(page, 'gold');
    await expect(page.getByTestId('wl-row-GC=F')).toBeVisible();
    await expect(page.getByTestId('wl-row-AAPL')).toBeVisible();

    for (const name of ['Tech', 'Metals']) {
      await page.getByTestId('wl-new-folder').click();
      await page.getByTestId('wl-folder-name').fill(name);
      await page.keyboard.press('Enter');
      await expect(page.getByTestId(`wl-folder-${name}`)).toBeVisible();
    }
    await page.getByTestId('wl-row-AAPL').dragTo(page.getByTestId('wl-folder-Tech'));
    await page.getByTestId('wl-row-GC=F').dragTo(page.getByTestId('wl-folder-Metals'));
    await page.getByTestId('wl-folder-Metals').dragTo(page.getByTestId('wl-folder-Tech'));
    const tree = async (p: Page) =>
      p.locator('[data-testid^="wl-folder-"], [data-testid^="wl-row-"]').evaluateAll((rows) =>
        rows
          .sort((a, b) => parseFloat((a as HTMLElement).style.top) - parseFloat((b as HTMLElement).style.top))
          .map((r) => `${(r as HTMLElement).style.paddingLeft}:${r.getAttribute('data-testid')}`),
      );
    const expected = ['6px:wl-folder-Tech', '18px:wl-folder-Metals', '30px:wl-row-GC=F', '18px:wl-row-AAPL'];
    await expect.poll(() => tree(page)).toEqual(expected);

    const other = await secondBrowser(browser);
    await signIn(other, email);
    await expect.poll(async () => {
      await other.reload();
      await expect(other.getByTestId('explorer')).toBeVisible();
      return tree(other);
    }, { timeout: 30_000 }).toEqual(expected);
    await other.context().close();

    await signOut(page);
    await register(page, uniqueEmail('wl-other'));
    await expect(page.getByTestId('wl-active-name')).toHaveText('Main');
    await expect(page.getByTestId('wl-count')).toHaveText('0');
    await expect(page.locator('[data-testid^="wl-folder-"]')).toHaveCount(0);
    await expect(page.locator('[data-testid^="wl-row-"]')).toHaveCount(0);
  });
});

async function secondBrowser(browser: Browser): Promise<Page> {
  const context = await browser.newContext();
  return context.newPage();
}
