import { expect as baseExpect, request as http, test, type Page, type Request } from '@playwright/test';
import { BACKEND_URL, SERVER_BINARY } from '../support/addresses';
import { startServer, type RunningServer } from '../support/server';

// The asset panel against real servers whose market clocks stand still: one on a Tuesday inside the
// US session, one on a Saturday. The page's own clock is set to the same instant and moved by the test,
// so a 5-minute refresh cadence takes no real waiting.

const expect = baseExpect.configure({ timeout: 30_000 });
test.describe.configure({ timeout: 180_000 });

const TUESDAY = '2026-12-15T15:00:00Z';
const SATURDAY = '2026-12-19T15:00:00Z';

let tuesday: RunningServer;
let saturday: RunningServer;

test.beforeAll(async () => {
  [tuesday, saturday] = await Promise.all(
    [TUESDAY, SATURDAY].map((clock) =>
      startServer({ binary: SERVER_BINARY, port: 0, extraArgs: ['--dev', '--clock', `fixed:${clock}`, '--auth-rate-limit', '100000'] }),
    ),
  );
});

test.afterAll(async () => {
  await Promise.all([tuesday?.stop(), saturday?.stop()]);
});

/** Every API request the page makes, by path (with query). */
class RequestLog {
  readonly paths: string[] = [];
  constructor(page: Page) {
    page.on('request', (request: Request) => {
      if (request.url().startsWith(BACKEND_URL)) this.paths.push(`${request.method()} ${request.url().slice(BACKEND_URL.length)}`);
    });
  }
  count(pattern: RegExp): number {
    return this.paths.filter((p) => pattern.test(p)).length;
  }
}

async function enter(page: Page, server: RunningServer, clock: string): Promise<RequestLog> {
  await page.context().route(`${BACKEND_URL}/**`, (route) => route.continue({ url: server.apiUrl + route.request().url().slice(BACKEND_URL.length) }));
  await page.clock.install({ time: new Date(clock) });
  const log = new RequestLog(page);
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  return log;
}

async function openFromExplorer(page: Page, symbol: string, query = symbol) {
  await page.getByTestId('explorer-search').fill(query);
  await page.getByTestId('explorer-results').getByTestId(`ex-row-${symbol}`).click();
  await expect(page.getByTestId(`asset-panel-${symbol}`)).toBeVisible();
}

async function apiGet(server: RunningServer, path: string): Promise<Record<string, unknown>> {
  const context = await http.newContext();
  const token = ((await (await context.post(`${server.apiUrl}/auth/guest`, { data: {} })).json()) as { accessToken: string }).accessToken;
  const body = (await (await context.get(`${server.apiUrl}${path}`, { headers: { Authorization: `Bearer ${token}` } })).json()) as Record<string, unknown>;
  await context.dispose();
  return body;
}

const QUOTE = /^GET \/stocks\/quote\/AAPL$/;

test('AAPL from the Explorer shows the quote, the chart and filled sections, and reloads every 30 s only while in front', async ({ page }) => {
  const log = await enter(page, tuesday, TUESDAY);
  const quote = await apiGet(tuesday, '/stocks/quote/AAPL');
  const technical = await apiGet(tuesday, '/stocks/technical-summary?symbol=AAPL');
  await openFromExplorer(page, 'AAPL');
  const panel = page.getByTestId('asset-panel-AAPL');

  const price = (quote.price as number).toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
  await expect(panel.getByTestId('asset-price')).toHaveText(`$${price}`);
  await expect(panel.getByTestId('asset-chart-area').getByTestId('asset-chart')).toBeVisible();
  await expect(panel.getByTestId('asset-52w')).toBeVisible();
  await expect(panel.getByTestId('technical-rsi')).toHaveText(((technical.rsi as { value: number }).value).toFixed(1));
  await expect(panel.getByTestId('asset-key-stats')).toContainText('Market Cap');
  await expect(panel.getByTestId('asset-earnings')).toContainText('EPS');
  await expect(panel.getByTestId('asset-ratings')).toContainText('analysts');
  await expect(panel.getByTestId('asset-filings').getByTestId('filing-row').first()).toBeVisible();
  await expect(panel.getByTestId('asset-market-bar')).toContainText('Open');
  await expect(panel.getByTestId('asset-structure-chart').locator('canvas').first()).toBeVisible();
  await expect(panel.getByTestId('asset-margins')).toContainText('Gross Margin');
  await expect(panel.getByTestId('asset-quarterly')).toContainText('Revenue');
  // The quote is as old as the market clock: fresh, so no stale badge.
  await expect(panel.getByTestId('asset-stale')).toHaveCount(0);
  expect(log.count(QUOTE)).toBe(1);

  // In session the panel reloads every 30 seconds, skipping the cache.
  await page.clock.fastForward(30_500);
  await expect.poll(() => log.count(QUOTE)).toBe(2);
  await page.waitForLoadState('networkidle');
  await page.clock.fastForward(30_000);
  await expect.poll(() => log.count(QUOTE)).toBe(3);

  // Another tab in front: AAPL's timer stops.
  await openFromExplorer(page, 'MSFT');
  await page.clock.fastForward(95_000);
  await page.waitForTimeout(500);
  expect(log.count(QUOTE)).toBe(3);

  // Back in front after more than a minute: one reload at once, then the 30 s cadence again.
  await page.getByTestId('tab-STOCK-AAPL').click();
  await expect.poll(() => log.count(QUOTE)).toBe(4);
  // As above: a tick that meets the reload still running is skipped, so let it end first.
  await page.waitForLoadState('networkidle');
  await page.clock.fastForward(30_500);
  await expect.poll(() => log.count(QUOTE)).toBe(5);
});

test('on a Saturday a stock reloads every 5 minutes without stale badge and a crypto every 30 s', async ({ page }) => {
  const log = await enter(page, saturday, SATURDAY);
  await openFromExplorer(page, 'AAPL');
  const panel = page.getByTestId('asset-panel-AAPL');
  await expect(panel.getByTestId('asset-price')).toBeVisible();
  // Friday's close is more than a day old, but the market is shut: no badge.
  await expect(panel.getByTestId('asset-stale')).toHaveCount(0);
  expect(log.count(QUOTE)).toBe(1);
  await page.clock.fastForward(200_000);
  await page.waitForTimeout(500);
  expect(log.count(QUOTE)).toBe(1);
  await page.clock.fastForward(100_500);
  await expect.poll(() => log.count(QUOTE)).toBe(2);

  const cryptoQuote = /^GET \/crypto\/prices\?symbols=BTC-USD$/;
  await openFromExplorer(page, 'BTC-USD');
  await expect(page.getByTestId('asset-panel-BTC-USD').getByTestId('asset-price')).toBeVisible();
  const first = log.count(cryptoQuote);
  await page.clock.fastForward(30_500);
  await expect.poll(() => log.count(cryptoQuote)).toBe(first + 1);
  // The tick's load must end first: a tick that meets a running load is skipped.
  await page.waitForLoadState('networkidle');
  await page.clock.fastForward(30_000);
  await expect.poll(() => log.count(cryptoQuote)).toBe(first + 2);
  // AAPL, behind BTC-USD, was not asked again.
  expect(log.count(QUOTE)).toBe(2);
});

test('"Analyze Technicals" opens a chat tab whose model text starts with the on-screen block', async ({ page }) => {
  await enter(page, tuesday, TUESDAY);
  const technical = await apiGet(tuesday, '/stocks/technical-summary?symbol=AAPL');
  await openFromExplorer(page, 'AAPL');
  const panel = page.getByTestId('asset-panel-AAPL');
  const rsi = (technical.rsi as { value: number }).value.toFixed(1);
  await expect(panel.getByTestId('technical-rsi')).toHaveText(rsi);

  const sent = page.waitForRequest((r) => r.url().endsWith('/chat/stream') && r.method() === 'POST');
  await panel.getByTestId('asset-technicals').getByRole('button', { name: 'Analyze Technicals' }).click();
  const body = (await sent).postDataJSON() as { messages: Array<{ role: string; content: string }> };
  const last = body.messages[body.messages.length - 1].content;
  const [contextLine, blank, ...rest] = last.split('\n');
  expect(contextLine).toBe('[Context: AAPL (STOCK)]');
  expect(blank).toBe('');
  const modelText = rest.join('\n');
  expect(modelText).toMatch(/^\[ON_SCREEN STATE for AAPL \(STOCK\) — verified live data from the user's terminal, fetched \d{4}-\d\d-\d\dT[\d:.]+Z \(\d+s ago\)\]\n/);
  expect(modelText).toContain(`- RSI(14): ${rsi} (`);
  expect(modelText).toContain('Perform a technical analysis of AAPL.');
  // The chat shows the short label, not the model text.
  await expect(page.getByText('Technical Analysis - AAPL').first()).toBeVisible();
});

test('Options & Dark Pool loads one bundle when scrolled near and none on return within a minute', async ({ page }) => {
  const log = await enter(page, tuesday, TUESDAY);
  const bundle = /^GET \/uw\/ticker\/AAPL\/bundle\?limit=25$/;
  await openFromExplorer(page, 'AAPL');
  const panel = page.getByTestId('asset-panel-AAPL');
  await expect(panel.getByTestId('asset-price')).toBeVisible();
  const options = panel.getByTestId('asset-options');
  await expect(options).toContainText('Scroll to load options flow, dark pool & gamma data.');
  expect(log.count(bundle)).toBe(0);

  await options.scrollIntoViewIfNeeded();
  await expect(options.getByTestId('put-call-ratio')).toHaveText(/^\d+\.\d{3}$/);
  await expect(options.getByTestId('gamma-regime')).toHaveText(/long|short/);
  expect(log.count(bundle)).toBe(1);

  // Closing the panel and opening it again 30 s later reads the bundle from memory.
  await page.getByTestId('tab-STOCK-AAPL').getByRole('button', { name: /Close/ }).click();
  await page.clock.fastForward(30_000);
  await openFromExplorer(page, 'AAPL');
  await page.getByTestId('asset-panel-AAPL').getByTestId('asset-options').scrollIntoViewIfNeeded();
  await expect(page.getByTestId('asset-panel-AAPL').getByTestId('put-call-ratio')).toBeVisible();
  expect(log.count(bundle)).toBe(1);
});

test('crypto, forex and commodity panels show the sections of their class', async ({ page }) => {
  await enter(page, tuesday, TUESDAY);
  const cases: Array<[string, string, string[]]> = [
    ['BTC-USD', 'BTC-USD', ['asset-order-book', 'asset-recent-trades', 'asset-crypto-data', 'asset-crypto-market', 'asset-technicals']],
    ['EURUSD=X', 'EURUSD', ['asset-forex-pair', 'asset-trading-data', 'asset-technicals']],
    ['GC=F', 'GC=F', ['asset-commodity-stats', 'asset-related', 'asset-seasonality', 'asset-performance']],
  ];
  for (const [symbol, query, sections] of cases) {
    await openFromExplorer(page, symbol, query);
    const panel = page.getByTestId(`asset-panel-${symbol}`);
    await expect(panel.getByTestId('asset-price'), symbol).toBeVisible();
    for (const section of sections) await expect(panel.getByTestId(section), `${symbol} ${section}`).toBeVisible();
    // Stocks alone carry the company column.
    await expect(panel.getByTestId('asset-options')).toHaveCount(0);
  }
});
