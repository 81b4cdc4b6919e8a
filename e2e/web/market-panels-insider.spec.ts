import { expect as baseExpect, test, type Page } from '@playwright/test';
import { dashboardWith } from '../support/board';

// The insider widget against the real server: a palette command switches it (a mistyped symbol
// corrected on the way), and an insider's name opens the history drilldown, where a name shared by
// two people asks which one is meant and the choice narrows the request to that person's CIK.
const expect = baseExpect.configure({ timeout: 30_000 });

test('a palette command switches the insider widget, and a name opens the history with the choice of person', async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1100 });
  const historyRequests: URLSearchParams[] = [];
  page.on('request', (r) => {
    const url = new URL(r.url());
    if (url.pathname === '/insider/by-name') historyRequests.push(url.searchParams);
  });
  await dashboardWith(page, ['insider-activity', 'short-volume'], { rowHeight: 10 });
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();

  const widget = page.getByTestId('insider-activity');
  await expect(widget).toHaveAttribute('data-symbol', 'SPY');
  await expect(page.getByTestId('short-volume').getByTestId('short-latest')).toHaveText(/^\d+\.\d%$/);

  await page.keyboard.press('Control+k');
  await page.keyboard.type('/insider appl');
  await page.keyboard.press('Enter');
  await expect(widget).toHaveAttribute('data-symbol', 'AAPL');
  await expect(widget.getByRole('combobox')).toHaveValue('');
  await expect(widget.getByRole('combobox').locator('option').first()).toHaveText('AAPL · custom');
  const row = widget.getByTestId('insider-transaction').filter({ hasText: 'Olivia Sterling' });
  await expect(row).toBeVisible();

  await row.getByRole('button', { name: 'Olivia Sterling' }).click();
  const history = page.getByTestId('insider-history');
  const choices = history.getByTestId('insider-choices');
  await expect(choices).toContainText('Apple Inc.');
  expect(historyRequests.at(-1)?.get('days')).toBe('365');
  await choices.getByRole('row', { name: /Apple Inc\./ }).click();
  await expect.poll(() => historyRequests.at(-1)?.get('cik')).toMatch(/^\d{1,10}$/);
  await expect(history.getByTestId('history-by-symbol')).toContainText('AAPL');
  await expect(history.getByRole('button', { name: 'Show all (combined)' })).toBeVisible();
  await history.getByRole('button', { name: '90d' }).click();
  await expect.poll(() => historyRequests.at(-1)?.get('days')).toBe('90');

  await page.keyboard.press('Escape');
  await expect(history).toBeHidden();
});
