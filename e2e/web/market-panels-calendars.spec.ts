import { expect as baseExpect, test, type Page } from '@playwright/test';
import { dashboardWith } from '../support/board';

// The calendar and event widgets against the real server: the economic events keep the important
// releases until "Show all", the prediction markets file each market under its tab, the FOMC
// countdown counts the days, and the politician trades fall back to seven stocks' own lists when the
// overview carries none (the overview answered here without them).
const expect = baseExpect.configure({ timeout: 30_000 });

test('calendar widgets show their rows by the importance, category and fallback rules', async ({ page }) => {
  await page.setViewportSize({ width: 1600, height: 1400 });
  const tradeLists: string[] = [];
  page.on('request', (r) => {
    const m = /\/stocks\/([A-Z]+)\/politician-trades/.exec(new URL(r.url()).pathname);
    if (m) tradeLists.push(m[1]);
  });
  // The overview without trades, so the widget asks the stocks one by one.
  await page.route(/\/dashboard\/market-overview/, async (route) => {
    const response = await route.fetch();
    const body = await response.json();
    delete body.politicianTrades;
    await route.fulfill({ response, json: body });
  });
  await dashboardWith(page, ['economic-events', 'prediction-markets', 'fomc-countdown', 'politician-trades']);
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();

  const events = page.getByTestId('economic-events');
  await expect(events.getByTestId('economic-event').first()).toBeVisible();
  const shownByDefault = await events.getByTestId('economic-event').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-importance')));
  expect(shownByDefault.length).toBeGreaterThan(0);
  expect(shownByDefault).not.toContain('low');
  await events.getByRole('button', { name: 'Show all' }).click();
  await expect(events.getByTestId('economic-event').filter({ hasText: 'Initial Jobless Claims' }).first()).toHaveAttribute('data-importance', 'low');
  await expect(events.getByRole('button', { name: 'High/Med only' })).toBeVisible();

  const markets = page.getByTestId('prediction-markets');
  await expect(markets.getByTestId('prediction-row').first()).toBeVisible();
  await expect(markets).toContainText('Powered by Polymarket');
  await markets.getByRole('button', { name: 'Crypto' }).click();
  const categories = await markets.getByTestId('prediction-row').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-category')));
  expect(categories.length).toBeGreaterThan(0);
  expect(new Set(categories)).toEqual(new Set(['crypto']));
  await expect(markets.getByTestId('prediction-row').first()).toContainText(/Yes \d+%|No \d+%/);

  const fomc = page.getByTestId('fomc-countdown');
  await expect(fomc.getByTestId('countdown-days')).toHaveText(/^\d+ days?$/);
  await expect(fomc).toContainText('Fed Funds Rate');

  const trades = page.getByTestId('politician-trades');
  await expect(trades.getByTestId('politician-trade').first()).toBeVisible();
  expect([...new Set(tradeLists)].sort()).toEqual(['AAPL', 'AMZN', 'GOOGL', 'META', 'MSFT', 'NVDA', 'TSLA']);
  await expect(trades.getByTestId('politician-trade')).toHaveCount(10);
  await expect(trades.getByRole('button', { name: /^Load more \(\d+ remaining\)$/ })).toBeVisible();
  await trades.getByPlaceholder('Filter by name, ticker, or party...').fill('NVDA');
  for (const row of await trades.getByTestId('politician-trade').all()) await expect(row).toContainText('NVDA');
  await trades.getByPlaceholder('Filter by name, ticker, or party...').fill('nobody at all');
  await expect(trades).toContainText('No trades matching filter');
});
