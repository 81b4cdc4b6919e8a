// The asset panel in Chromium against the real server: the time from a click on a symbol in the
// Explorer of a warm app (the panel's code already loaded) to its header price painted, and the
// requests the panel sends in its first ten seconds, by endpoint (goal: each endpoint once). TSV rows
// on stdout, progress on stderr.
import { BACKEND, PAGE, launchChromium, logger, row, startServer } from '../support/browser.mjs';

const WARM_UP = 'MSFT';
const SYMBOLS = ['AAPL', 'NVDA', 'TSLA', 'AMZN', 'GOOGL'];
const FIRST_SECONDS = 10_000;
const log = logger('client-asset');

async function showRow(page, symbol) {
  await page.getByTestId('explorer-search').fill(symbol);
  await page.getByTestId('explorer-results').getByTestId(`ex-row-${symbol}`).waitFor();
}

/** Milliseconds from the click to the frame after the price appears. */
function clickToPrice(page, symbol) {
  return page.evaluate(
    (s) =>
      new Promise((resolve) => {
        const target = document.querySelector(`[data-testid="explorer-results"] [data-testid="ex-row-${s}"]`);
        const start = performance.now();
        const check = () => {
          if (document.querySelector(`[data-testid="asset-panel-${s}"] [data-testid="asset-price"]`)) requestAnimationFrame(() => resolve(performance.now() - start));
          else requestAnimationFrame(check);
        };
        target.click();
        check();
      }),
    symbol,
  );
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const server = await startServer('asset');
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
    await page.goto(PAGE);
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await page.getByTestId('explorer').waitFor();
    await showRow(page, WARM_UP);
    await clickToPrice(page, WARM_UP);
    await page.waitForLoadState('networkidle');
    log('warm');

    const times = [];
    let counts = null;
    for (const symbol of SYMBOLS) {
      await showRow(page, symbol);
      const requests = new Map();
      const listener = (request) => {
        if (!request.url().startsWith(BACKEND)) return;
        const url = new URL(request.url());
        // One name per endpoint: the symbol in a path or query counts as the same endpoint.
        const key = `${request.method()} ${url.pathname.replace(symbol, '{symbol}')}`;
        requests.set(key, (requests.get(key) ?? 0) + 1);
      };
      page.on('request', listener);
      const ms = await clickToPrice(page, symbol);
      times.push(ms);
      log(`${symbol}: ${ms.toFixed(0)} ms`);
      if (!counts) {
        await page.waitForTimeout(FIRST_SECONDS - ms);
        counts = requests;
      }
      page.off('request', listener);
    }
    row('open asset (warm app)', 'click to price painted, median', median(times).toFixed(0), 'ms');
    row('open asset (warm app)', 'click to price painted, max', Math.max(...times).toFixed(0), 'ms');
    const endpoints = [...counts].filter(([key]) => !/\/analytics\/|\/auth\//.test(key)).sort();
    for (const [endpoint, n] of endpoints) row(`AAPL ${endpoint}`, 'requests in the first 10 s', String(n), 'req');
    row('AAPL', 'endpoints asked more than once in the first 10 s', String(endpoints.filter(([, n]) => n > 1).length), 'endpoints');
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((error) => {
  log(error.stack ?? String(error));
  process.exit(1);
});
