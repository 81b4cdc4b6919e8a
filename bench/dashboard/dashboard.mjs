// Requests the Dashboard sends per polling cycle, by endpoint, with every widget shown: the page's own
// timers are driven by a controlled clock, so ten 15-second cycles take seconds, while the server's market
// runs on an accelerated clock. Goal: one request per feed per cycle (the flow feeds per their own
// cycle; the macro, energy and on-chain panels per theirs, and those three also while hidden, as they
// are meant to be current when the window comes back), none while the page is hidden.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { PAGE, WEB_BUILD, launchChromium, logger, row, startServer } from '../support/browser.mjs';

const CYCLES = 12;
const PRICE_MS = 15_000;

const log = logger('dashboard');

function initialScriptKiB() {
  const html = readFileSync(path.join(WEB_BUILD, 'index.html'), 'utf8');
  const scripts = [...html.matchAll(/<script[^>]+src="([^"]+)"/g), ...html.matchAll(/<link[^>]+rel="modulepreload"[^>]+href="([^"]+)"/g)].map((m) => m[1]);
  let bytes = 0;
  for (const src of new Set(scripts)) bytes += gzipSync(readFileSync(path.join(WEB_BUILD, src.replace(/^\.?\//, '')))).length;
  return bytes / 1024;
}

const FEEDS = /^\/(dashboard\/[\w-]+|heatmap\/\w+|movers\/[\w-]+|stocks\/snapshots\/alpaca|market-calendar\/regions|crypto\/bars|stocks\/bars|uw\/[\w-]+|news\/[\w-]+|market-outlook\/daily\/stream|finra\/[\w-]+|insider\/[\w-]+|(?:macro|eia|onchain)\/dashboard|stocks\/[A-Z]+\/politician-trades)/;

// The shared flow feeds poll on cadences of their own; each should read 1.00 per own cycle.
const OWN_CYCLE_MS = { '/uw/market-flow': 60_000, '/uw/market-tide': 60_000, '/uw/market-darkpool': 60_000, '/uw/oi-change': 300_000, '/macro/dashboard': 60_000, '/eia/dashboard': 300_000, '/onchain/dashboard': 60_000 };

async function main() {
  row('initial script', 'size (gzip)', initialScriptKiB().toFixed(1), 'KiB');
  const server = await startServer('dashboard', ['--clock', 'accelerated:60']);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    await page.clock.install();
    await page.goto(PAGE);
    await page.getByRole('button', { name: 'Continue as guest' }).click();
    await page.getByTestId('ticker-tape').locator('[data-symbol]').first().waitFor();
    // Every widget of the board is drawn: scroll each into view so lazily drawn ones mount.
    const ids = await page.locator('[data-widget-id]').evaluateAll((els) => els.map((e) => e.getAttribute('data-widget-id')));
    for (const id of ids) await page.locator(`[data-widget-id="${id}"]`).scrollIntoViewIfNeeded();
    // Side columns and hints that wait on timers settle first: a change of the board's width class draws
    // the widgets afresh, and a widget drawn afresh fetches at once.
    await page.clock.runFor(5000);
    await page.waitForLoadState('networkidle');

    const counts = new Map();
    let hidden = false;
    // The page's clock runs far ahead of the server: each cycle waits for its answers, or the price
    // poll's single flight would drop the next tick while the previous request is still out.
    const pending = new Set();
    page.on('request', (r) => {
      const p = new URL(r.url()).pathname;
      const feed = FEEDS.exec(p)?.[0];
      if (!feed) return;
      pending.add(r);
      const key = `${hidden ? 'hidden' : 'visible'} ${feed}`;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    });
    const settle = (r) => pending.delete(r);
    page.on('requestfinished', settle);
    page.on('requestfailed', settle);
    const cycle = async () => {
      await page.clock.runFor(PRICE_MS);
      for (let waited = 0; pending.size > 0 && waited < 30_000; waited += 50) await new Promise((r) => setTimeout(r, 50));
    };
    for (let i = 0; i < CYCLES; i++) await cycle();
    await page.waitForTimeout(1000);
    hidden = true;
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    for (let i = 0; i < CYCLES; i++) await cycle();
    await page.waitForTimeout(1000);

    const feeds = new Set([...counts.keys()].map((k) => k.split(' ')[1]));
    for (const feed of [...feeds].sort()) {
      const visible = counts.get(`visible ${feed}`) ?? 0;
      const whileHidden = counts.get(`hidden ${feed}`) ?? 0;
      row(feed, 'requests per 15 s cycle (visible)', (visible / CYCLES).toFixed(2), 'req');
      row(feed, `requests over ${CYCLES} cycles hidden`, String(whileHidden), 'req');
      const own = OWN_CYCLE_MS[feed];
      // The first request at mount falls before the count starts, so each full own cycle adds one.
      const ownCycles = own ? Math.floor((CYCLES * PRICE_MS) / own) : 0;
      if (ownCycles > 0) row(feed, `requests per own ${own / 1000} s cycle (visible)`, (visible / ownCycles).toFixed(2), 'req');
    }
    log(`widgets on the board: ${ids.length}`);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((error) => {
  log(error.stack ?? String(error));
  process.exit(1);
});
