import { expect, test, type Page } from '@playwright/test';

// The command palette, its quick actions, the cheat sheet and the toasts.

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('tab-dashboard')).toBeVisible();
}

/** Records every window event of the given names from the page's start, for the test to read. */
async function recordEvents(page: Page, names: string[]) {
  await page.addInitScript((list) => {
    const seen: Array<{ name: string; detail: unknown }> = [];
    (window as unknown as { __events: typeof seen }).__events = seen;
    for (const name of list) window.addEventListener(name, (e) => seen.push({ name, detail: (e as CustomEvent).detail }));
  }, names);
}

const events = (page: Page) => page.evaluate(() => (window as unknown as { __events: Array<{ name: string; detail: unknown }> }).__events);

const palette = (page: Page) => page.getByTestId('command-palette');

test.describe('command palette', () => {
  test('Mod+K then "aapl fa" opens the AAPL panel on its fundamentals', async ({ page }) => {
    await recordEvents(page, ['vexa:focus-asset-section']);
    await enterAsGuest(page);
    await page.keyboard.press('Control+k');
    await expect(palette(page).getByRole('combobox')).toBeFocused();
    await expect(palette(page).getByRole('combobox')).toHaveAttribute('placeholder', 'Type a symbol, command, or /template...');
    await page.keyboard.type('aapl fa');
    await expect(palette(page).getByRole('option')).toHaveCount(1);
    await expect(palette(page).getByRole('option')).toContainText('AAPL — fundamentals');
    await page.keyboard.press('Enter');
    await expect(palette(page)).toHaveCount(0);
    await expect(page.locator('.dv-tab.dv-active-tab [data-testid="tab-STOCK-AAPL"]')).toBeVisible();
    expect(await events(page)).toEqual([{ name: 'vexa:focus-asset-section', detail: { symbol: 'AAPL', section: 'fundamentals' } }]);

    // The command comes back among the recents, ahead of the suggestions.
    await page.keyboard.press('Control+k');
    const rows = palette(page).getByRole('option');
    await expect(palette(page)).toContainText('Recent');
    await expect(rows.first()).toContainText('AAPL — fundamentals');
    await expect(rows.nth(1)).toContainText('Open Dashboard');
    await page.keyboard.press('Escape');
    await expect(palette(page)).toHaveCount(0);
  });

  test('arrow keys, Tab completion and the mouse pick among results', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+k');
    await page.keyboard.type('btc');
    const rows = palette(page).getByRole('option');
    await expect(rows.first()).toContainText('Open BTC-USD');
    await page.keyboard.press('ArrowDown');
    await expect(rows.nth(1)).toHaveAttribute('aria-selected', 'true');
    await page.keyboard.press('Tab');
    await expect(palette(page).getByRole('combobox')).toHaveValue('BTC-USD');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('status');
    await palette(page).getByRole('option', { name: /System Status/ }).click();
    await expect(page.getByTestId('tab-status')).toBeVisible();
    await expect(page.getByTestId('status-panel')).toContainText('System Status');
  });

  test('the alert quick action previews what it parsed and hands it to the alert composer', async ({ page }) => {
    await recordEvents(page, ['vexa:open-alert-composer']);
    await enterAsGuest(page);
    await page.keyboard.press('Control+k');
    await page.keyboard.type('/alert AAPL crosses up 200 breakout');
    await expect(page.getByTestId('palette-quick')).toContainText('Set alert AAPL crosses up 200 — breakout');
    await expect(page.getByTestId('palette-quick')).toContainText('Press Enter to run');
    await page.keyboard.press('Enter');
    await expect(palette(page)).toHaveCount(0);
    expect(await events(page)).toEqual([
      { name: 'vexa:open-alert-composer', detail: { symbol: 'AAPL', operator: 'CROSSES_UP', threshold: 200, message: 'breakout' } },
    ]);
  });

  test('help stays open; the template quick action applies the crypto desk', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+k');
    await page.keyboard.type('/help');
    await expect(page.getByTestId('palette-quick')).toContainText('/alert TICKER OP VALUE [memo]');
    await page.keyboard.press('Enter');
    await expect(palette(page)).toBeVisible();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('/template crypto');
    await expect(page.getByTestId('palette-quick')).toContainText('Apply crypto template');
    // The toast lives four seconds while the new widgets mount: watch for it before pressing Enter.
    const toastSeen = page.getByTestId('toasts').getByText('Crypto Trader applied').waitFor();
    await page.keyboard.press('Enter');
    await toastSeen;
    await expect(page.getByTestId('widget-crypto-fear-greed')).toBeVisible();
    await expect(page.getByTestId('widget-macro-dashboard')).toHaveCount(0);
  });

  test('the cheat sheet opens from the keys and from its hint, searches, and closes with Escape', async ({ page }) => {
    await enterAsGuest(page);
    await page.keyboard.press('Control+Shift+Slash');
    const sheet = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await expect(sheet).toBeVisible();
    await page.keyboard.type('portfolio');
    await expect(page.getByTestId('cheat-sheet').locator('li')).toHaveCount(2);
    await page.keyboard.press('Control+a');
    await page.keyboard.type('zzz');
    await expect(page.getByTestId('cheat-sheet')).toContainText('No shortcuts match "zzz".');
    await page.keyboard.press('Escape');
    await expect(sheet).toHaveCount(0);

    await page.getByTestId('cheat-sheet-hint').getByRole('button', { name: 'Press Ctrl+? for shortcuts' }).click();
    await expect(sheet).toBeVisible();
    await expect(page.getByTestId('cheat-sheet-hint')).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem('vexa:cheat-sheet-hint-dismissed-v1'))).toBe('true');
  });

  test('at most three toasts show; a fourth pushes out the oldest', async ({ page }) => {
    await enterAsGuest(page);
    await page.evaluate(() => {
      for (const n of [1, 2, 3, 4]) {
        window.dispatchEvent(new CustomEvent('vexa:toast', { detail: { kind: n === 4 ? 'error' : 'info', message: `Toast ${n}`, ttl: 60_000 } }));
      }
    });
    const toasts = page.getByTestId('toasts');
    await expect(toasts.locator('.wst__toast')).toHaveCount(3);
    await expect(toasts).not.toContainText('Toast 1');
    await expect(toasts.getByRole('alert')).toContainText('Toast 4');
    await toasts.getByRole('button', { name: 'Dismiss' }).first().click();
    await expect(toasts.locator('.wst__toast')).toHaveCount(2);
  });
});
