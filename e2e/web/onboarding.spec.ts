import { expect, test } from '@playwright/test';
import { backendToken, enterAsGuest, openSettings, registerInPage, uniqueEmail, watchlistSymbols } from '../support/accounts';
import { FRESH_PROFILE } from '../support/onboarding';

// The first start: the desk picker after a new registration, and the guided tours.
test.use({ storageState: FRESH_PROFILE });

test.describe('onboarding', () => {
  test('a new account picks the crypto desk, its empty watchlist is seeded, and the picker never returns', async ({ page, request }) => {
    const email = uniqueEmail('desk');
    await registerInPage(page, email);
    const desk = page.getByTestId('desk-screen');
    await expect(desk.getByRole('heading', { name: 'Pick your desk' })).toBeVisible();
    await expect(desk.getByRole('radio', { checked: true })).toHaveAttribute('data-template', 'macro');
    await expect(desk.locator('[data-template="macro"]')).toContainText('8 widgets');
    await expect(desk.locator('[data-template="macro"]')).toContainText('Macro pulse');
    await expect(desk.locator('[data-template="macro"]')).toContainText('+2');

    await desk.locator('[data-template="crypto"]').click();
    await desk.getByRole('button', { name: 'Continue' }).click();
    await expect(page.getByTestId('workspace-frame')).toBeVisible();
    await expect(page.getByTestId('widget-crypto-fear-greed')).toBeVisible();
    await expect(page.getByTestId('widget-macro-dashboard')).toHaveCount(0);

    const token = (await backendToken(request, email))!;
    await expect.poll(() => watchlistSymbols(request, token)).toEqual(['BTC-USD', 'ETH-USD', 'SOL-USD', 'AVAX-USD', 'LINK-USD']);

    await page.reload();
    await expect(page.getByTestId('workspace-frame')).toBeVisible();
    await expect(page.getByTestId('widget-crypto-fear-greed')).toBeVisible();
    await expect(page.getByTestId('desk-screen')).toHaveCount(0);
  });

  test('"Welcome to Vexa" steps through to Completed, and Replay starts it afresh', async ({ page }) => {
    await enterAsGuest(page);
    // A guest never gets the desk picker.
    await expect(page.getByTestId('desk-screen')).toHaveCount(0);
    await openSettings(page);
    const card = page.getByTestId('tour-card-welcome');
    await expect(card).toContainText('~1 min · Not started');
    await card.getByRole('button', { name: 'Start' }).click();

    const overlay = page.getByTestId('tour-overlay');
    const title = overlay.getByRole('heading');
    await expect(title).toHaveText('Welcome to Vexa');
    await overlay.getByRole('button', { name: 'Show me' }).click();

    await expect(title).toHaveText('Drag assets into chat');
    // The step completes when an asset is dragged into the chat.
    await page.getByText('Stocks', { exact: true }).first().click();
    const row = page.locator('[data-onboarding="asset-row"]').first();
    await row.dragTo(page.locator('[data-onboarding="chat-composer"]'));
    await expect(title).toHaveText('Three speeds, on demand');

    await overlay.getByRole('button', { name: 'Got it' }).click();
    await expect(title).toHaveText('⌘K is your remote');
    // The palette's shortcut completes this step.
    await page.keyboard.press('Control+k');
    await expect(title).toHaveText("You're set");
    await expect(page.getByTestId('command-palette')).toBeVisible();
    await page.keyboard.press('Control+k');
    await expect(page.getByTestId('command-palette')).toHaveCount(0);
    await overlay.getByRole('button', { name: 'See all tours' }).click();

    await expect(overlay).toHaveCount(0);
    await expect(card.getByText('Completed')).toBeVisible();
    await expect(card).not.toContainText('Not started');
    expect(await page.evaluate(() => localStorage.getItem('vexa:tour:welcome:v1'))).toBe('done');

    await card.getByRole('button', { name: 'Replay' }).click();
    await expect(title).toHaveText('Welcome to Vexa');
    expect(await page.evaluate(() => localStorage.getItem('vexa:tour:welcome:v1'))).toBeNull();
    await expect(card).toContainText('Not started');
    // Escape skips, which counts as done.
    await page.keyboard.press('Escape');
    await expect(overlay).toHaveCount(0);
    await expect(card.getByText('Completed')).toBeVisible();
  });
});
