import { expect, test, type Page } from '@playwright/test';

// The signed-in frame and its dock, driven as a person does: keyboard, palette and tab buttons.

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('tab-dashboard')).toBeVisible();
}

/** Panel ids of the dock's tabs, in order. */
function tabIds(page: Page): Promise<string[]> {
  return page.locator('[data-testid^="tab-"]').evaluateAll((tabs) => tabs.map((t) => t.getAttribute('data-testid')!.slice(4)));
}

const activeTab = (page: Page) => page.locator('.dv-tab.dv-active-tab [data-testid^="tab-"]');

async function runInPalette(page: Page, text: string) {
  await page.keyboard.press('Control+k');
  await expect(page.getByTestId('command-palette')).toBeVisible();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await expect(page.getByTestId('command-palette')).toHaveCount(0);
}

async function storedTabs(page: Page): Promise<{ ids: string[]; active: string | null }> {
  return page.evaluate(() => ({
    ids: (JSON.parse(localStorage.getItem('vexa:openTabs') ?? '[]') as Array<{ id: string }>).map((t) => t.id),
    active: localStorage.getItem('vexa:activeTab'),
  }));
}

test.describe('dock', () => {
  test('opens, focuses and closes panels, and finds them again after a reload', async ({ page }) => {
    await enterAsGuest(page);
    await runInPalette(page, 'aapl fa');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-AAPL');
    await expect(page.getByTestId('panel-placeholder').filter({ hasText: 'AAPL' })).toContainText('Loading asset…');

    await page.keyboard.press('Control+p');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-portfolio');
    await runInPalette(page, 'AAPL');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-AAPL');
    await page.keyboard.press('Control+d');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-dashboard');
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-AAPL', 'portfolio']);

    await expect.poll(() => storedTabs(page)).toEqual({ ids: ['dashboard', 'STOCK-AAPL', 'portfolio'], active: 'dashboard' });
    const aapl = await page.evaluate(() => JSON.parse(localStorage.getItem('vexa:openTabs')!)[1]);
    expect(aapl).toEqual({
      id: 'STOCK-AAPL',
      component: 'asset',
      tabComponent: 'assetTab',
      title: 'AAPL',
      params: { asset: { symbol: 'AAPL', name: 'AAPL', type: 'STOCK' }, activeSection: 'fundamentals' },
    });

    await page.reload();
    await expect(page.getByTestId('tab-portfolio')).toBeVisible();
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-AAPL', 'portfolio']);
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-dashboard');

    await page.getByTestId('tab-portfolio').getByRole('button', { name: 'Close Portfolio' }).click();
    await expect(page.getByTestId('tab-portfolio')).toHaveCount(0);
    await expect.poll(async () => (await storedTabs(page)).ids).toEqual(['dashboard', 'STOCK-AAPL']);
    await page.reload();
    await expect(page.getByTestId('tab-STOCK-AAPL')).toBeVisible();
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-AAPL']);
  });

  test('Mod+1..9 picks a panel by place, Control+Tab cycles, Mod+W closes', async ({ page }) => {
    await enterAsGuest(page);
    await runInPalette(page, 'aapl');
    await runInPalette(page, 'msft');
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-AAPL', 'STOCK-MSFT']);

    await page.keyboard.press('Control+1');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-dashboard');
    await page.keyboard.press('Control+3');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-MSFT');
    await page.keyboard.press('Control+5');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-MSFT');
    await page.keyboard.press('Control+Tab');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-dashboard');
    await page.keyboard.press('Control+Shift+Tab');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-MSFT');
    await page.keyboard.press('Control+Shift+Tab');
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-AAPL');

    await page.keyboard.press('Control+w');
    await expect(page.getByTestId('tab-STOCK-AAPL')).toHaveCount(0);
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-MSFT']);
  });

  test('closing every tab leaves the empty dock; a restart opens the Dashboard again', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+w');
    await expect(page.getByTestId('empty-dock')).toContainText('Select an asset to open');
    await expect(page.getByTestId('empty-dock')).toContainText('108K+ symbols');
    await expect.poll(() => storedTabs(page)).toEqual({ ids: [], active: '' });
    await page.reload();
    await expect(page.getByTestId('tab-dashboard')).toBeVisible();
    expect(await tabIds(page)).toEqual(['dashboard']);
  });

  test('a stored tab list is checked entry by entry and never opens the Dashboard twice', async ({ page }) => {
    await enterAsGuest(page);
    await page.evaluate(() => {
      const aapl = { symbol: 'AAPL', name: 'Apple', type: 'STOCK' };
      localStorage.setItem(
        'vexa:openTabs',
        JSON.stringify([
          { id: 'dashboard', component: 'dashboard', tabComponent: 'dashboardTab', title: 'Dashboard', params: {} },
          { id: 'dashboard', component: 'dashboard', tabComponent: 'dashboardTab', title: 'Dashboard', params: {} },
          { id: 'foo', component: 'dashboard', tabComponent: 'dashboardTab', title: 'Foo', params: {} },
          { id: 'STOCK-AAPL', component: 'settings', tabComponent: 'evilTab', title: '<b>x</b>', params: { asset: aapl, activeSection: 'bogus' } },
          { id: 'CRYPTO-ETH-USD', component: 'asset', tabComponent: 'assetTab', title: 'ETH', params: {} },
          { id: 'STOCK-MSFT', component: 'asset', tabComponent: 'assetTab', title: 'MSFT', params: { asset: aapl } },
        ]),
      );
      localStorage.setItem('vexa:activeTab', 'STOCK-AAPL');
    });
    await page.reload();
    await expect(page.getByTestId('tab-STOCK-AAPL')).toBeVisible();
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-AAPL']);
    await expect(activeTab(page)).toHaveAttribute('data-testid', 'tab-STOCK-AAPL');
    await expect(page.getByTestId('tab-STOCK-AAPL')).toHaveText('AAPL');
  });

  test('a narrow window collapses the side columns; the show buttons and Mod+B bring them back', async ({ page }) => {
    await page.setViewportSize({ width: 1000, height: 800 });
    await enterAsGuest(page);
    await expect(page.getByTestId('column-sidebar')).toBeVisible();
    await expect(page.getByTestId('column-chat')).toHaveCount(0);
    await expect(page.getByTestId('column-activityRail')).toBeVisible();

    await page.setViewportSize({ width: 850, height: 800 });
    await expect(page.getByTestId('column-sidebar')).toHaveCount(0);
    await expect(page.getByTestId('column-activityRail')).toHaveCount(0);
    await expect(page.getByTestId('show-sidebar')).toHaveAttribute('title', 'Show Explorer (Ctrl+B)');

    await page.getByTestId('show-chat').click();
    await expect(page.getByTestId('column-chat')).toBeVisible();
    await page.setViewportSize({ width: 840, height: 800 });
    await page.waitForTimeout(400);
    // Opened by hand, the chat stays open when the window narrows again.
    await expect(page.getByTestId('column-chat')).toBeVisible();

    await page.keyboard.press('Control+b');
    await expect(page.getByTestId('column-sidebar')).toBeVisible();
    await page.keyboard.press('Control+b');
    await expect(page.getByTestId('column-sidebar')).toHaveCount(0);
  });

  test('a column keeps the width it was dragged to after a reload', async ({ page }) => {
    await page.setViewportSize({ width: 1440, height: 900 });
    await enterAsGuest(page);
    const column = page.getByTestId('column-sidebar');
    await expect(column).toHaveCSS('width', '240px');
    const handle = await page.getByTestId('resize-sidebar').boundingBox();
    await page.mouse.move(handle!.x + 2, handle!.y + 200);
    await page.mouse.down();
    await page.mouse.move(handle!.x + 40, handle!.y + 200, { steps: 4 });
    await page.mouse.move(handle!.x + 62, handle!.y + 200, { steps: 4 });
    await page.mouse.up();
    await expect(column).toHaveCSS('width', '300px');

    const chatHandle = await page.getByTestId('resize-chat').boundingBox();
    await page.mouse.move(chatHandle!.x + 2, chatHandle!.y + 200);
    await page.mouse.down();
    await page.mouse.move(chatHandle!.x - 800, chatHandle!.y + 200, { steps: 5 });
    await page.mouse.up();
    // Clamped to the chat column's largest width.
    await expect(page.getByTestId('column-chat')).toHaveCSS('width', '600px');

    expect(await page.evaluate(() => [localStorage.getItem('vexa:sidebarWidth'), localStorage.getItem('vexa:chatWidth')])).toEqual(['300', '600']);
    await page.reload();
    await expect(page.getByTestId('column-sidebar')).toHaveCSS('width', '300px');
    await expect(page.getByTestId('column-chat')).toHaveCSS('width', '600px');
  });
});
