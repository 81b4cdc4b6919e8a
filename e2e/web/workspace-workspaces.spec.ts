import { expect, test, type Page } from '@playwright/test';

// Named workspaces: the switcher chip, its dialogs, the palette's "/ws" and the layout templates.

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('tab-dashboard')).toBeVisible();
}

async function runInPalette(page: Page, text: string) {
  await page.keyboard.press('Control+k');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await expect(page.getByTestId('command-palette')).toHaveCount(0);
}

const chip = (page: Page) => page.getByTestId('workspace-chip');

async function pickFromMenu(page: Page, item: string | RegExp) {
  await chip(page).click();
  await page.getByTestId('workspace-menu').getByRole('menuitem', { name: item }).click();
  await expect(page.getByTestId('workspace-menu')).toHaveCount(0);
}

function tabIds(page: Page): Promise<string[]> {
  return page.locator('[data-testid^="tab-"]').evaluateAll((tabs) => tabs.map((t) => t.getAttribute('data-testid')!.slice(4)));
}

const activeId = (page: Page) => page.evaluate(() => localStorage.getItem('vexa:workspaces-active-v2'));

test.describe('workspaces', () => {
  test('create, switch, save and detach a workspace', async ({ page }) => {
    await enterAsGuest(page);
    await expect(chip(page)).toHaveText('Workspace');
    await chip(page).click();
    const menu = page.getByTestId('workspace-menu');
    await expect(menu.getByRole('menuitem')).toHaveText(['Macro desk', 'Crypto trader', 'New workspace', 'Manage workspaces']);
    await menu.getByRole('menuitem', { name: 'New workspace' }).click();

    const dialog = page.getByRole('dialog', { name: 'New workspace' });
    await expect(dialog.getByLabel('Name')).toBeFocused();
    await expect(dialog.getByRole('button', { name: 'Create' })).toBeDisabled();
    await page.keyboard.type('Swing desk');
    await dialog.getByRole('radio', { name: 'Trades / momentum' }).click();
    await dialog.getByRole('button', { name: 'Create' }).click();
    await expect(dialog).toHaveCount(0);
    await expect(chip(page)).toHaveText('Swing desk');
    await expect(chip(page)).toHaveAttribute('title', 'Workspace: Swing desk');

    // Save the desk with an asset open; the chip confirms it.
    await runInPalette(page, 'nvda');
    await pickFromMenu(page, 'Save current to "Swing desk"');
    await expect(page.getByTestId('workspace-saved-mark')).toBeVisible();
    await expect(page.getByTestId('workspace-saved-mark')).toHaveCount(0, { timeout: 5000 });
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('vexa:workspaces-v2')!).find((w: { name: string }) => w.name === 'Swing desk'));
    expect(saved.icon).toBe('TrendingUp');
    expect(saved.snapshot.activeTabs.map((t: { id: string }) => t.id)).toEqual(['dashboard', 'STOCK-NVDA']);
    expect(saved.snapshot.activeTabId).toBe('STOCK-NVDA');

    // A default desk has no tabs of its own: switching to it leaves the dock as it is.
    await page.keyboard.press('Control+w');
    await pickFromMenu(page, 'Macro desk');
    await expect(chip(page)).toHaveText('Macro desk');
    expect(await tabIds(page)).toEqual(['dashboard']);
    await expect(page.getByTestId('widget-fomc-countdown')).toBeVisible();

    // Switching back brings the saved tabs back, in one group, the saved one active.
    await pickFromMenu(page, 'Swing desk');
    await expect(page.getByTestId('tab-STOCK-NVDA')).toBeVisible();
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-NVDA']);
    await expect(page.locator('.dv-tab.dv-active-tab [data-testid="tab-STOCK-NVDA"]')).toBeVisible();
    expect(await activeId(page)).toBe(saved.id);

    await page.reload();
    await expect(chip(page)).toHaveText('Swing desk');

    await pickFromMenu(page, 'Detach (use legacy layout)');
    await expect(chip(page)).toHaveText('Workspace');
    expect(await activeId(page)).toBeNull();
    expect(await tabIds(page)).toEqual(['dashboard', 'STOCK-NVDA']);
  });

  test('"/ws" switches by the best-matching name and "/ws +" opens the new-workspace dialog', async ({ page }) => {
    await enterAsGuest(page);
    await runInPalette(page, '/ws cry');
    await expect(chip(page)).toHaveText('Crypto trader');
    await runInPalette(page, '/ws desk');
    await expect(chip(page)).toHaveText('Macro desk');
    await runInPalette(page, '/ws +');
    await expect(page.getByRole('dialog', { name: 'New workspace' })).toBeVisible();
  });

  test('manage: rename with Enter, cancel with Escape, delete on the second press', async ({ page }) => {
    await enterAsGuest(page);
    await pickFromMenu(page, 'Crypto trader');
    await pickFromMenu(page, 'Manage workspaces');
    const dialog = page.getByRole('dialog', { name: 'Manage workspaces' });
    const rows = dialog.locator('li');
    await rows.nth(0).getByRole('button', { name: 'Rename' }).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Rates');
    await page.keyboard.press('Enter');
    await expect(rows.nth(0)).toContainText('Rates');

    await rows.nth(1).getByRole('button', { name: 'Rename' }).click();
    await page.keyboard.type(' nope');
    await page.keyboard.press('Escape');
    await expect(dialog).toBeVisible();
    await expect(rows.nth(1)).toContainText('Crypto trader');

    // Deleting the active workspace leaves none active.
    await rows.nth(1).getByRole('button', { name: 'Delete' }).click();
    await rows.nth(1).getByRole('button', { name: 'Confirm delete' }).click();
    await expect(rows).toHaveCount(1);
    await dialog.getByRole('button', { name: 'Close' }).click();
    await expect(chip(page)).toHaveText('Workspace');
    expect(await activeId(page)).toBeNull();
  });

  test('apply the crypto template from the picker, then as a workspace of its own', async ({ page }) => {
    await enterAsGuest(page);
    await runInPalette(page, '/template');
    const picker = page.getByRole('dialog', { name: 'Layout templates' });
    await expect(picker.getByRole('button')).toHaveCount(2);
    await expect(picker).toContainText('7 widgets');
    await picker.getByRole('button', { name: /Crypto Trader/ }).click();
    const confirm = page.getByRole('dialog', { name: 'Apply Crypto Trader?' });
    // The toast lives four seconds while seven widgets mount; watching starts before the click so a slow machine
    // cannot miss it.
    const toastSeen = page.getByTestId('toasts').getByText('Crypto Trader applied').waitFor();
    await confirm.getByRole('button', { name: 'Apply', exact: true }).click();
    await expect(confirm).toHaveCount(0);
    await toastSeen;

    // No workspace was active: the stand-alone board changed at once.
    await expect(page.getByTestId('widget-onchain-panel')).toBeVisible();
    await expect(page.getByTestId('widget-macro-dashboard')).toHaveCount(0);
    await expect(page.locator('[data-widget-id]')).toHaveCount(7);
    await expect(chip(page)).toHaveText('Workspace');
    await page.reload();
    await expect(page.locator('[data-widget-id]')).toHaveCount(7);

    // As a new workspace it reuses the desk already made from this template.
    await runInPalette(page, '/template');
    await page.getByRole('dialog', { name: 'Layout templates' }).getByRole('button', { name: /Crypto Trader/ }).click();
    await page.getByRole('button', { name: 'Save as new workspace' }).click();
    await expect(chip(page)).toHaveText('Crypto trader');
    const names = await page.evaluate(() => JSON.parse(localStorage.getItem('vexa:workspaces-v2')!).map((w: { name: string }) => w.name));
    expect(names).toEqual(['Macro desk', 'Crypto trader']);
  });
});
