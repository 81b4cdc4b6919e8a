import { expect, test, type Page } from '@playwright/test';

// A Dashboard widget's AI menu against the real server: the analysis opens a chat tab under its own
// name, the question it sends carries the rows the widget shows, and the answer arrives.

const CATALOGUE_KEY = 'vexa:dashboard-layout-v14';

test.use({ viewport: { width: 1600, height: 900 } });

async function boardWith(page: Page, ids: string[]) {
  const items = ids.map((i, n) => ({ i, x: 6 * (n % 2), y: 0, w: 6, h: 8, minW: 3, minH: 5 }));
  await page.addInitScript(
    ([key, value]) => localStorage.setItem(key, value),
    [CATALOGUE_KEY, JSON.stringify({ lg: items, md: items.map((it) => ({ ...it, w: 5, x: 5 * (it.x / 6) })), sm: items, hidden: [] })] as const,
  );
}

test('"Standout Trades Worth Attention" asks about the options-flow rows on screen and gets an answer', async ({ page }) => {
  await boardWith(page, ['unusual-options', 'market-breadth']);
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  const widget = page.getByTestId('widget-unusual-options');
  const firstRow = widget.locator('tbody tr').first();
  await expect(firstRow).toBeVisible({ timeout: 30_000 });
  const ticker = (await firstRow.locator('td').first().textContent())!.trim();

  // Market Breadth belongs to a pod but carries no menu.
  await expect(page.getByTestId('widget-market-breadth').getByRole('button', { name: /^AI analyses for/ })).toHaveCount(0);

  await widget.getByRole('button', { name: 'AI analyses for Unusual Options Activity' }).click();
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
