// The chat column in Chromium through a 2,000-event answer: the longest main-thread task while the
// answer arrives and is revealed, the number of tasks over 50 ms (goal: none), and the time from send
// to the first visible character. The page runs against the real server; the answer's body is served
// whole in one response, the hardest case for the reader (every event parsed and applied at once).
import { PAGE, launchChromium, logger, row, startServer } from '../support/browser.mjs';

const EVENTS = 2000;

const log = logger('chat');

/** Tool steps, then markdown pieces (paragraphs, lists, a table), then metadata and the done object. */
function answerBody() {
  const blocks = [];
  const send = (obj) => blocks.push(`data: ${JSON.stringify(obj)}\n\n`);
  for (let i = 0; i < 20; i++) {
    send({ toolStep: { tool: 'get_realtime_price', displayName: `Price ${i}`, status: 'running', args: { symbol: 'AAPL' }, toolCallId: `tc-${i}` } });
    send({ toolStep: { tool: 'get_realtime_price', displayName: `Price ${i}`, status: 'completed', toolCallId: `tc-${i}`, output_preview: '{"price":1}' } });
  }
  const pieces = EVENTS - blocks.length - 3;
  for (let i = 0; i < pieces; i++) {
    const k = i % 40;
    const piece = k === 0 ? `\n\n## Section ${i / 40}\n\n` : k === 10 ? '\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n' : k === 20 ? '\n- point one\n- point **two**\n\n' : `word${i} `;
    send({ content: piece });
  }
  send({ structuredMetadata: { confidence: 0.9, followUpSuggestions: ['Next?'] } });
  send({ type: 'suggestions', items: ['One?', 'Two?', 'Three?'] });
  send({ done: true, messageId: 'bench-answer' });
  return blocks.join('');
}

/**
 * Waits until the page has gone a while without a task over 50 ms. The dashboard beside the chat goes
 * on drawing its widgets after the network falls quiet; the dashboard bench measures that, and here it
 * would only land in the answer's window by chance.
 */
async function settle(page, quietMs = 1500, limitMs = 30_000) {
  await page.evaluate(
    ([quiet, limit]) =>
      new Promise((resolve) => {
        const started = performance.now();
        let lastEnd = started;
        const observer = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) lastEnd = Math.max(lastEnd, entry.startTime + entry.duration);
        });
        observer.observe({ type: 'longtask', buffered: true });
        const check = () => {
          const now = performance.now();
          if (now - lastEnd >= quiet || now - started >= limit) {
            observer.disconnect();
            resolve();
          } else setTimeout(check, 100);
        };
        check();
      }),
    [quietMs, limitMs],
  );
}

async function main() {
  const server = await startServer('chat');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    const body = answerBody();
    await page.route('**/chat/stream', (route) => route.fulfill({ status: 200, contentType: 'text/event-stream', body }));
    await page.goto(PAGE);
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await page.getByTestId('chat-composer').waitFor();
    await page.waitForLoadState('networkidle');
    await settle(page);
    await page.evaluate(() => {
      window.__tasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__tasks.push(entry.duration);
      }).observe({ type: 'longtask', buffered: false });
      window.__firstChar = new Promise((resolve) => {
        const check = () => {
          const text = document.querySelector('[data-testid="chat-answer"] .chat-markdown')?.textContent ?? '';
          if (text.length > 0) resolve(performance.now());
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      });
    });
    const box = page.getByTestId('chat-composer');
    await box.fill('Tell me everything about AAPL');
    const sentAt = await page.evaluate(() => performance.now());
    await box.press('Enter');
    const firstChar = await page.evaluate(() => window.__firstChar);
    await page.getByTestId('chat-stop').waitFor({ state: 'detached', timeout: 120_000 });
    // The reveal runs on after the answer ends only until the text is whole; let it settle.
    await page.waitForTimeout(1000);
    const tasks = await page.evaluate(() => window.__tasks);
    row('2,000-event answer', 'longest main-thread task', Math.max(0, ...tasks).toFixed(0), 'ms');
    row('2,000-event answer', 'tasks over 50 ms', String(tasks.filter((t) => t > 50).length), 'tasks');
    row('2,000-event answer', 'send → first visible character', (firstChar - sentAt).toFixed(0), 'ms');
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((error) => {
  log(error.stack ?? String(error));
  process.exit(1);
});
