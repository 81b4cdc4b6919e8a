import { expect as baseExpect, test, type Page } from '@playwright/test';

// The Earnings Calendar panel against the real server. The simulated market's calendar may hold no
// report this week, so the overview's earnings list is replaced by twelve of this week's (the rest of
// the answer is the server's own); the chat that Analyze opens is the real one.
const expect = baseExpect.configure({ timeout: 30_000 });

const pad = (n: number) => String(n).padStart(2, '0');
const dateText = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

/** Monday to Friday of the week the panel shows (the coming one at a weekend), as local dates. */
function shownWeek(): string[] {
  const now = new Date();
  const day = now.getDay();
  const shift = day === 0 ? 1 : day === 6 ? 2 : 1 - day;
  return [0, 1, 2, 3, 4].map((n) => dateText(new Date(now.getFullYear(), now.getMonth(), now.getDate() + shift + n)));
}

const SYMBOLS = ['AAPL', 'MSFT', 'NVDA', 'AMZN', 'GOOGL', 'META', 'TSLA', 'JPM', 'V', 'WMT', 'ORCL', 'NKE'];

async function enterWithEarnings(page: Page) {
  const week = shownWeek();
  const reports = SYMBOLS.map((symbol, n) => ({
    symbol,
    name: n === 0 ? '<img src=x onerror="window.__hit=1">Apple' : `${symbol} Corp`,
    date: week[n % 5],
    time: n % 2 ? 'After Market Close' : 'Before Market Open',
    // Estimates fall with the list, so the default sort (EPS Est, high first) keeps this order.
    epsEstimate: n === 11 ? null : 12 - n,
    epsActual: null,
  }));
  await page.route(/\/dashboard\/market-overview$/, async (route) => {
    const response = await route.fetch();
    route.fulfill({ response, json: { ...(await response.json()), earningsCalendar: reports } });
  });
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await page.keyboard.press('Control+k');
  await page.keyboard.type('earnings');
  await page.getByRole('option', { name: /Earnings Calendar/ }).first().click();
  return page.getByTestId('earnings-panel');
}

test('twelve selected reports and Analyze open a chat tab with the first ten as context', async ({ page }) => {
  const panel = await enterWithEarnings(page);
  const rows = panel.getByTestId('earnings-row');
  await expect(rows).toHaveCount(12);
  await expect(panel.getByTestId('earnings-count')).toHaveText('12 reports');
  // Names are text, never markup.
  await expect(panel.locator('[data-symbol="AAPL"]')).toContainText('<img src=x onerror="window.__hit=1">Apple');
  expect(await page.evaluate(() => (window as unknown as { __hit?: number }).__hit)).toBeUndefined();
  // In one flat list a report without an estimate sorts below every number.
  await panel.getByRole('button', { name: 'Table' }).click();
  await expect(rows.last()).toHaveAttribute('data-symbol', 'NKE');
  await expect(rows.first()).toHaveAttribute('data-symbol', 'AAPL');

  for (const symbol of SYMBOLS) await panel.getByRole('checkbox', { name: `Select ${symbol}` }).check();
  await panel.getByRole('button', { name: 'Analyze 12 Selected' }).click();

  const first10 = SYMBOLS.slice(0, 10).join(', ');
  await expect(page.getByTestId('chat-tabs').getByRole('tab', { selected: true })).toContainText('Earnings Analysis');
  await expect(page.getByText(`Earnings Analysis: ${first10}`).first()).toBeVisible();
  const chips = page.getByTestId('chat-context').locator('.chat-context__chip');
  await expect(chips).toHaveCount(10);
  await expect(chips).toHaveText(SYMBOLS.slice(0, 10));
  // The selection is cleared once handed over.
  await expect(panel.getByRole('button', { name: /^Analyze/ })).toHaveCount(0);
});

test('a weekday narrows the list, filters count against the period, and the table view sorts by date', async ({ page }) => {
  const panel = await enterWithEarnings(page);
  await expect(panel.getByTestId('earnings-row')).toHaveCount(12);
  const days = panel.getByTestId('earnings-days');
  await days.getByRole('button', { name: /^Mon/ }).click();
  await expect(panel.getByTestId('earnings-row')).toHaveCount(3);
  await expect(panel.getByTestId('earnings-count')).toHaveText('3 / 12 reports');
  await days.getByRole('button', { name: /^Mon/ }).click();
  await panel.getByRole('button', { name: 'Filters' }).click();
  await panel.getByRole('button', { name: 'AMC' }).click();
  await expect(panel.getByTestId('earnings-count')).toHaveText('6 / 12 reports');
  await panel.getByPlaceholder('Search symbol or company...').fill('corp');
  await panel.getByRole('button', { name: 'Clear', exact: true }).click();
  await expect(panel.getByTestId('earnings-count')).toHaveText('12 reports');
  await panel.getByRole('button', { name: 'Table' }).click();
  await panel.getByRole('columnheader', { name: 'Date' }).click();
  const symbols = await panel.getByTestId('earnings-row').evaluateAll((trs) => trs.map((tr) => tr.getAttribute('data-symbol')));
  // Monday's three first, the morning report before the afternoon ones of the same day.
  expect(symbols.slice(0, 3)).toEqual(['AAPL', 'ORCL', 'META']);
  await expect(panel.getByRole('columnheader', { name: 'Date ▲' })).toBeVisible();
});
