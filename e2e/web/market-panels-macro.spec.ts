import { expect as baseExpect, test, type Page } from '@playwright/test';
import { dashboardWith } from '../support/board';

// The macro and on-chain panels against the real server: a payload the panel refuses says why, the
// next good answer fills the tiles, and a refused refresh keeps them with the stale mark. The panel
// polls every minute, moved on here by the page's own clock.
const expect = baseExpect.configure({ timeout: 30_000 });

test('the macro panel names a refused payload, fills its tiles, and keeps them marked stale when a refresh is refused', async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1400 });
  await page.clock.install();
  let fault: unknown = { fx: [] };
  await page.route(/\/macro\/dashboard$/, (route) => (fault === null ? route.fallback() : route.fulfill({ json: fault })));
  await dashboardWith(page, ['macro-dashboard', 'onchain-panel'], { columns: 1, rowHeight: 12 });
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();

  const macro = page.getByTestId('macro-panel');
  await expect(macro.getByTestId('panel-failed')).toHaveText('Macro data unavailable — Macro: missing asOf');

  fault = null;
  await page.clock.runFor(60_000);
  await expect(macro.getByTestId('macro-fx')).toContainText('EUR/USD');
  await expect(macro.getByTestId('macro-crypto')).toContainText('Bitcoin');
  await expect(macro.getByTestId('macro-spread')).toHaveText(/^2s10s [+-]\d+ bps/);
  await expect(macro.getByTestId('panel-footer')).toHaveText(/^Updated \d\d:\d\d$/);

  fault = 'not an object';
  await page.clock.runFor(60_000);
  await expect(macro.getByTestId('panel-stale')).toHaveText('stale (Macro: payload is not an object)');
  await expect(macro.getByTestId('macro-fx')).toContainText('EUR/USD');

  // The on-chain panel from the real server: the chains as tiles, "Base" opening Ether's panel.
  const onchain = page.getByTestId('onchain-panel');
  await expect(onchain.getByTestId('gas-label')).toHaveText(/^(cheap|normal|expensive)$/);
  const base = onchain.locator('[data-testid="tvl-tile"][data-chain="Base"]');
  await expect(base).toHaveAttribute('title', /^Base · TVL \$[\d.]+[KMBT] · 7d [+-][\d.]+%$/);
  await base.click();
  await expect(page.getByRole('tab', { name: /ETH-USD/ })).toBeVisible();
});
