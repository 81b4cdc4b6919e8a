import { expect, test } from '@playwright/test';
import { dashboardWith } from '../support/board';

// A Dashboard widget's AI menu against the real server: the analysis opens a chat tab under its own
// name, the question it sends carries the rows the widget shows, and the answer arrives.

test.use({ viewport: { width: 1600, height: 900 } });

test('"Standout Trades Worth Attention" asks about the options-flow rows on screen and gets an answer', async ({ page }) => {
  await dashboardWith(page, ['unusual-options', 'market-breadth']);
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  const widget = page.getByTestId('widget-unusual-options');
  const firstRow = widget.locator('tbody tr').first();
  await expect(firstRow).toBeVisible({ timeout: 30_000 });
  const ticker = (await firstRow.locator('td').first().textContent())!.trim();

  const open = widget.getByRole('button', { name: 'AI analyses for Unusual Options Activity' });
  await expect(open).toBeVisible();
  // Market Breadth belongs to a pod but carries no menu.
  await expect(page.getByTestId('widget-market-breadth').getByRole('heading', { name: 'Market Breadth' })).toBeVisible();
  await expect(page.getByTestId('widget-market-breadth').getByRole('button', { name: /^AI analyses for/ })).toHaveCount(0);

  await open.click();
  const menu = page.getByTestId('widget-ai-menu');
  await expect(menu).toContainText('Options Flow Pod');
  const items = menu.getByRole('menuitem');
  await expect(items).toHaveCount(4);
  await expect(items.first()).toContainText('Net Flow Sentiment ReadRecommended');

  const sent = page.waitForRequest((r) => r.method() === 'POST' && r.url().endsWith('/chat/stream'));
  await items.filter({ hasText: 'Standout Trades Worth Attention' }).click();
  await expect(menu).toHaveCount(0);
  const body = (await sent).postDataJSON() as { messages: Array<{ role: string; content: string }>; forceAgent?: string };
  const question = body.messages.at(-1)!.content;
  expect(question.split('\n').slice(0, 3)).toEqual([
    '[Widget Context: Unusual Options Activity | unusual-options]',
    'Widget data (the rows currently shown):',
    '[Unusual options flow alerts]',
  ]);
  expect(question).toMatch(new RegExp(`\\n1\\. ${ticker} \\| (call|put|n/a) \\| strike `));
  expect(question.endsWith('Section 6 is mandatory: always finish with the full line "6) Bloomberg QA verdict: PASS|WARN — <one-line rationale>".')).toBe(true);
  expect(body.forceAgent).toBe('market_overview');

  await expect(page.getByTestId('chat-user-message').last()).toContainText('Standout Trades Worth Attention - Unusual Options Activity');
  await expect(page.getByTestId('chat-stop')).toHaveCount(0, { timeout: 60_000 });
  await expect(page.getByTestId('chat-answer').last().locator('.chat-markdown')).not.toBeEmpty();
});
