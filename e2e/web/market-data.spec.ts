import { expect, test } from '@playwright/test';

// The page's market data client against the real server: one instrument of each class, quotes and bars
// through the same mapping the views use. Diagnostics on, so the page hands its client to the console.

interface Outcome {
  symbol: string;
  type: string;
  quote: { symbol: string; price: number; previousClose: number; change: number; currency: string; timestamp: number };
  bars: Array<{ time: number; open: number; high: number; low: number; close: number }>;
}

const BAR_PATHS = /\/(stocks\/bars|crypto\/bars|forex\/timeseries|commodities\/timeseries)\?/;

/** Bar times of a raw answer as the server sent it: a list, or a list under `data`; seconds. */
function rawBarTimes(body: unknown): number[] {
  const list = Array.isArray(body) ? body : ((body as { data?: unknown } | null)?.data ?? []);
  return (list as Array<{ time?: number; date?: string }>).map((bar) =>
    typeof bar.time === 'number' ? bar.time : Math.floor(Date.parse(bar.date ?? '') / 1000),
  );
}

test('quotes and bars of every class come through the market data client', async ({ page }) => {
  // The server's own answers, before the client's ordering can hide a wrong order.
  const rawAnswers: Array<Promise<{ url: string; body: unknown }>> = [];
  page.on('response', (response) => {
    if (BAR_PATHS.test(response.url()) && response.request().method() === 'GET' && response.ok()) {
      rawAnswers.push(response.json().then((body) => ({ url: response.url(), body })));
    }
  });
  await page.addInitScript(() => localStorage.setItem('vexa.debug', '1'));
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await page.waitForFunction(() => Boolean((window as unknown as { vexaDebug?: { marketData?: unknown } }).vexaDebug?.marketData));

  const outcomes = await page.evaluate(async () => {
    type Client = {
      fetchQuote(symbol: string, type: string): Promise<Outcome['quote']>;
      fetchBars(symbol: string, type: string, range: string): Promise<Outcome['bars']>;
    };
    const client = (window as unknown as { vexaDebug: { marketData: Client } }).vexaDebug.marketData;
    const cases: Array<[string, string]> = [
      ['AAPL', 'STOCK'],
      ['BTC-USD', 'CRYPTO'],
      ['EURUSD', 'FOREX'],
      ['GC=F', 'COMMODITY'],
    ];
    return Promise.all(
      cases.map(async ([symbol, type]) => ({
        symbol,
        type,
        quote: await client.fetchQuote(symbol, type),
        bars: await client.fetchBars(symbol, type, '1M'),
      })),
    );
  });

  for (const { symbol, type, quote, bars } of outcomes as Outcome[]) {
    const what = `${type} ${symbol}`;
    expect(quote.price, what).toBeGreaterThan(0);
    // Forex and commodity answers carry no previous close; their views read the price alone.
    if (type === 'STOCK' || type === 'CRYPTO') {
      expect(quote.previousClose, what).toBeGreaterThan(0);
      expect(quote.change, what).toBeCloseTo(quote.price - quote.previousClose, 4);
    }
    expect(quote.currency, what).toBe('USD');
    expect(quote.timestamp, what).toBeGreaterThan(Date.parse('2026-01-01'));
    expect(bars.length, what).toBeGreaterThan(10);
    for (const bar of bars) {
      expect(bar.low, what).toBeLessThanOrEqual(Math.min(bar.open, bar.close));
      expect(bar.high, what).toBeGreaterThanOrEqual(Math.max(bar.open, bar.close));
    }
    const times = bars.map((bar) => bar.time);
    expect(times, what).toEqual([...times].sort((a, b) => a - b));
    // Seconds, not milliseconds, and within the month asked for.
    expect(Date.now() / 1000 - times[0], what).toBeLessThan(40 * 86_400);
  }

  const answers = await Promise.all(rawAnswers);
  for (const kind of ['stocks/bars', 'crypto/bars', 'forex/timeseries', 'commodities/timeseries']) {
    const seen = answers.filter(({ url }) => url.includes(kind));
    expect(Math.max(0, ...seen.map(({ body }) => rawBarTimes(body).length)), `raw ${kind} answers`).toBeGreaterThan(10);
  }
  for (const { url, body } of answers) {
    const times = rawBarTimes(body);
    expect(times.every(Number.isFinite), url).toBe(true);
    // Strictly ascending: oldest first and no time twice, exactly as the server sent it.
    for (let i = 1; i < times.length; i += 1) expect(times[i], `${url} bar ${i}`).toBeGreaterThan(times[i - 1]);
  }
});

test('the frame says the market is simulated; without diagnostics the page exposes nothing', async ({ page }) => {
  await page.goto('/');
  await page.getByRole('button', { name: 'Continue as guest' }).click();
  await expect(page.getByTestId('workspace-frame')).toBeVisible();
  await expect(page.getByTestId('simulated-data')).toHaveText('Simulated market data');
  expect(await page.evaluate(() => 'vexaDebug' in window)).toBe(false);
});
