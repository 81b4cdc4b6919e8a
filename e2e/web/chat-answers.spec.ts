import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';
import { tinyPdf } from '../support/pdf';

// The chat column against the real server and its built-in answerer: streamed answers with their tool
// steps, follow-ups picked by digit keys, scripted transport faults, saved tabs, history and pins.

test.use({ viewport: { width: 1440, height: 900 } });

async function enterAsGuest(page: Page) {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('chat-column')).toBeVisible();
}

async function setFaults(page: Page, plan: Record<string, unknown>) {
  const response = await page.request.post(`${BACKEND_URL}/dev/chat/faults`, { data: plan });
  expect(response.ok()).toBe(true);
}

async function ask(page: Page, question: string) {
  const box = page.getByTestId('chat-composer');
  await box.fill(question);
  await box.press('Enter');
}

// The chat column's own tabs; the dashboard and market widgets have tab lists of their own.
const chatTabs = (page: Page) => page.getByTestId('chat-tabs');
const answers = (page: Page) => page.getByTestId('chat-answer');
const lastAnswer = (page: Page) => answers(page).last();

/** Waits until the last answer has finished (its actions or its error line show). */
async function answerFinished(page: Page) {
  await expect(page.getByTestId('chat-stop')).toHaveCount(0, { timeout: 60_000 });
}

test.describe('chat answers', () => {
  // These need the server's answer stream and its development fault switch; a server built before them
  // answers 404 there, and the tests wait for it rather than fail on it.
  test.beforeAll(async ({ request }) => {
    const probe = await request.post(`${BACKEND_URL}/dev/chat/faults`, { data: {} });
    test.skip(probe.status() === 404, 'this server has no answer stream yet');
  });

  test.afterEach(async ({ page }) => {
    await setFaults(page, {});
  });

  test('a question shows progress, a price step, the streamed answer, its confidence and three follow-ups', async ({ page }) => {
    await enterAsGuest(page);
    await setFaults(page, { paceMs: 1500 });
    await ask(page, 'What is the price of AAPL?');
    await expect(page.getByTestId('chat-progress-phrase')).toBeVisible();
    await expect(lastAnswer(page).getByTestId('chat-tool-chip').filter({ hasText: /get_realtime_price \(AAPL\) →/ })).toBeVisible();
    await answerFinished(page);
    await expect(lastAnswer(page).locator('.chat-markdown')).toContainText('AAPL');
    await expect(lastAnswer(page).getByTestId('chat-confidence')).toContainText(/Confidence (High|Medium|Low) \(\d+%\)/);
    await expect(page.getByTestId('chat-suggestions').getByRole('button')).toHaveCount(3);
  });

  test('"1" sends the first follow-up only while nothing editable has the focus', async ({ page }) => {
    await enterAsGuest(page);
    await ask(page, 'How is MSFT doing?');
    await answerFinished(page);
    const chips = page.getByTestId('chat-suggestions').getByRole('button');
    await expect(chips).toHaveCount(3);
    const first = (await chips.first().getAttribute('aria-label'))!.replace(/^Ask: /, '');

    // A "1" typed in the question box is text, not a pick.
    await page.getByTestId('chat-composer').focus();
    await page.keyboard.press('1');
    await expect(page.getByTestId('chat-composer')).toHaveValue('1');
    await expect(page.getByTestId('chat-user-message')).toHaveCount(1);

    await page.getByTestId('chat-composer').fill('');
    await page.getByTestId('chat-composer').blur();
    await page.keyboard.press('1');
    await expect(page.getByTestId('chat-user-message')).toHaveCount(2);
    await expect(page.getByTestId('chat-user-message').last()).toContainText(first);
  });

  test('a drop after the first text keeps the partial answer without an error', async ({ page }) => {
    await enterAsGuest(page);
    await setFaults(page, { dropAfterText: true });
    await ask(page, 'Price of NVDA?');
    await answerFinished(page);
    await expect(lastAnswer(page).locator('.chat-markdown')).not.toBeEmpty();
    await expect(lastAnswer(page).getByTestId('chat-answer-error')).toHaveCount(0);
    await expect(lastAnswer(page)).not.toContainText("Couldn't get a response");
  });

  test('two 503s and then success give one answer from three requests', async ({ page }) => {
    test.setTimeout(90_000);
    await enterAsGuest(page);
    await setFaults(page, { unavailable: 2 });
    const posts: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && request.url().endsWith('/chat/stream')) posts.push(request.headers()['idempotency-key'] ?? '');
    });
    await ask(page, 'Price of AMZN?');
    await answerFinished(page);
    await expect(answers(page)).toHaveCount(1);
    await expect(lastAnswer(page).getByTestId('chat-confidence')).toBeVisible();
    expect(posts).toHaveLength(3);
    expect(new Set(posts).size).toBe(1);
  });

  test('tabs and answers return after a reload, and the history reopens a conversation', async ({ page }) => {
    await enterAsGuest(page);
    await ask(page, 'Price of TSLA?');
    await answerFinished(page);
    await expect(page.getByTestId('chat-tabs')).toContainText('Price of TSLA?');
    // The text is whole once it is no longer busy: a long answer is drawn over a few frames.
    await expect(lastAnswer(page).locator('.chat-markdown')).not.toHaveAttribute('aria-busy', 'true');
    const answerText = (await lastAnswer(page).locator('.chat-markdown').textContent()) ?? '';

    await page.getByTestId('chat-new-tab').click();
    await ask(page, 'Price of META?');
    await answerFinished(page);
    // Saving waits half a second after the last stream ends; the new tab was already saved empty before
    // it asked, so wait for both questions with their answers, not for two tabs.
    const stored = () =>
      page.evaluate(() =>
        (JSON.parse(localStorage.getItem('vexa:chatTabs') ?? '[]') as { title: string; messages: unknown[] }[]).map((t) => `${t.title}: ${t.messages.length}`),
      );
    await expect.poll(stored).toEqual(['Price of TSLA?: 2', 'Price of META?: 2']);

    await page.reload();
    await expect(page.getByTestId('chat-column')).toBeVisible();
    await expect(chatTabs(page).getByRole('tab')).toHaveCount(2);
    await expect(chatTabs(page).getByRole('tab', { selected: true })).toContainText('Price of META?');
    await chatTabs(page).getByRole('tab', { name: /Price of TSLA\?/ }).click();
    await expect(lastAnswer(page).locator('.chat-markdown')).toHaveText(answerText);

    // Closing the TSLA tab and opening it again from the history brings the stored conversation back.
    await chatTabs(page).getByRole('tab', { name: /Price of TSLA\?/ }).getByRole('button', { name: 'Close tab' }).click();
    await page.getByTestId('chat-history-toggle').click();
    await page.getByTestId('chat-history-row').filter({ hasText: 'TSLA' }).click();
    await expect(chatTabs(page).getByRole('tab', { selected: true })).toContainText('TSLA');
    await expect(lastAnswer(page).locator('.chat-markdown')).toContainText('TSLA');
  });

  test('pinning an answer chart adds a dashboard widget, and a second pin of it adds nothing', async ({ page }) => {
    await enterAsGuest(page);
    await ask(page, 'Show me the chart of AAPL over the last 3 months');
    await answerFinished(page);
    const pin = lastAnswer(page).getByTestId('chat-chart-pin').first();
    // The confirmation toast lives four seconds: watch for it from before the click.
    const toastSeen = page.getByText(/Pinned to dashboard: /).waitFor();
    await pin.click();
    await toastSeen;
    await expect(page.getByTestId('pin-widget')).toHaveCount(1);
    await expect(page.getByTestId('pin-widget').getByTestId('chat-price-chart')).toBeVisible();

    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('vexa:dashboard-pins-v1') ?? '[]').length);
    expect(await stored()).toBe(1);

    // After a reload the restored answer knows its chart is pinned: it offers Unpin, never a second pin.
    await page.reload();
    await expect(page.getByTestId('pin-widget')).toHaveCount(1);
    const restored = lastAnswer(page).getByTestId('chat-chart-pin').first();
    await expect(restored).toHaveText('Unpin');
    expect(await stored()).toBe(1);
    await restored.click();
    await expect(page.getByTestId('pin-widget')).toHaveCount(0);
    expect(await stored()).toBe(0);
  });
});

test.describe('chat attachments', () => {
  test('a file over 20 MB is refused with its text and nothing is uploaded', async ({ page }) => {
    await enterAsGuest(page);
    const uploads: string[] = [];
    page.on('request', (request) => {
      if (request.url().includes('/attachments/upload')) uploads.push(request.url());
    });
    const big = path.join(test.info().outputDir, 'big.pdf');
    await mkdir(path.dirname(big), { recursive: true });
    await writeFile(big, Buffer.alloc(21 * 1024 * 1024));
    await page.getByTestId('chat-file-input').setInputFiles(big);
    await expect(page.getByTestId('chat-file-error')).toHaveText('big.pdf: File too large. Max 20 MB.');
    await expect(page.getByTestId('chat-attachment')).toHaveCount(0);
    expect(uploads).toHaveLength(0);
  });

  test('a PDF turns READY with its page count and the answer quotes it', async ({ page }) => {
    await enterAsGuest(page);
    await page.getByTestId('chat-file-input').setInputFiles({
      name: 'q3-report.pdf',
      mimeType: 'application/pdf',
      buffer: tinyPdf(['Quarterly revenue grew twelve percent.', 'Second page outlook']),
    });
    const chip = page.getByTestId('chat-attachment');
    await expect(chip).toHaveAttribute('data-status', 'READY', { timeout: 30_000 });
    await expect(chip.getByTestId('chat-attachment-pages')).toHaveText('2p');
    await ask(page, 'Summarise this document');
    await answerFinished(page);
    const text = lastAnswer(page).locator('.chat-markdown');
    await expect(text).toContainText('q3-report.pdf');
    await expect(text.locator('blockquote')).toContainText('Quarterly revenue grew twelve percent. Second page outlook');
  });
});

test.describe('chat links', () => {
  test('a news source opens outside the app, in a tab of its own', async ({ page, context }) => {
    await enterAsGuest(page);
    await ask(page, 'What is the latest news on AAPL?');
    await answerFinished(page);
    await lastAnswer(page).getByRole('button', { name: /Analyzed \d+ sources?/ }).click();
    const popup = context.waitForEvent('page');
    await lastAnswer(page).getByTestId('chat-source').first().click();
    const opened = await popup;
    expect(opened.url()).toMatch(/^https?:\/\//);
    expect(page.url()).not.toBe(opened.url());
    await expect(page.getByTestId('chat-column')).toBeVisible();
  });

  test('a script link in an answer is drawn inert and clicking it runs nothing', async ({ page }) => {
    // A model server could write any markdown; this answer is the stream such a server would send.
    const blocks = [
      { content: 'Read the [filing](javascript:alert(document.domain)) or the [site](https://example.com/aapl).' },
      { structuredMetadata: { confidence: 0.8, followUpSuggestions: [], mode: 'chat' } },
      { done: true, suggestions: [], messageId: 'recorded-1' },
    ];
    await page.route('**/chat/stream', async (route) => {
      const origin = (await route.request().headerValue('origin')) ?? '*';
      await route.fulfill({
        status: 200,
        headers: { 'Content-Type': 'text/event-stream', 'Access-Control-Allow-Origin': origin, 'Access-Control-Allow-Credentials': 'true', Vary: 'Origin' },
        body: blocks.map((b) => `data: ${JSON.stringify(b)}\n\n`).join('') + 'data: [DONE]\n\n',
      });
    });
    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await enterAsGuest(page);
    await ask(page, 'Anything');
    const text = lastAnswer(page).locator('.chat-markdown');
    await expect(text).toContainText('Read the filing');
    await expect(text.locator('a[href^="javascript:"]')).toHaveCount(0);
    await text.getByText('filing', { exact: true }).click();
    await expect(text.locator('a', { hasText: 'site' })).toHaveCount(1);
    expect(dialogs).toEqual([]);
  });
});
