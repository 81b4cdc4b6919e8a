import { expect, test } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';
import { launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

let host: RunningHost;

test.beforeAll(async () => {
  host = await launchHost();
});

test.afterAll(async () => {
  await host?.close();
});

test('the window shows the embedded page and the page reaches the backend', async () => {
  const { session } = host;
  expect(await session.url()).toBe('vexa-app://app/index.html');
  expect(await session.title()).toBe('Vexa Terminal');
  await waitFor('the product name in the page', async () =>
    (await session.execute<string>('return document.body.innerText')).includes('Vexa Terminal') ? true : undefined,
  );
  // From the page's own origin, through the policy and the backend's cross-origin rules.
  const health = await session.evaluate<{ status: number; body: { ok?: boolean } }>(`
    const response = await fetch('${BACKEND_URL}/health');
    return { status: response.status, body: await response.json() };`);
  expect(health.status).toBe(200);
  expect(health.body.ok).toBe(true);
  await waitFor('the first paint line', async () =>
    host.driver.log.includes('vexa-terminal: first page painted') ? true : undefined,
  );
});

test('files come from the embedded table, unknown paths answer 404, HTML carries the policy', async () => {
  const answers = await host.session.evaluate<{ path: string; status: number; type: string; csp: string | null }[]>(`
    const out = [];
    for (const path of ['/index.html', '/', '/logo.svg', '/no-such-file.js', '/assets/']) {
      const response = await fetch(path);
      out.push({ path, status: response.status, type: response.headers.get('content-type') ?? '',
                 csp: response.headers.get('content-security-policy') });
    }
    return out;`);
  const byPath = Object.fromEntries(answers.map((answer) => [answer.path, answer]));
  expect(byPath['/index.html'].status).toBe(200);
  expect(byPath['/index.html'].type).toContain('text/html');
  expect(byPath['/index.html'].csp).toContain("default-src 'self'");
  expect(byPath['/index.html'].csp).toContain('connect-src');
  expect(byPath['/'].status).toBe(200);
  expect(byPath['/logo.svg'].status).toBe(200);
  expect(byPath['/logo.svg'].type).toContain('image/svg+xml');
  expect(byPath['/logo.svg'].csp).toBeNull();
  expect(byPath['/no-such-file.js'].status).toBe(404);
  expect(byPath['/assets/'].status).toBe(404);
});

test('the content security policy is in force in the page', async () => {
  const outcome = await host.session.evaluate<{ violated: string; fetchFailed: boolean; inlineRan: boolean }>(`
    const violation = new Promise((resolve) =>
      document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true }));
    let fetchFailed = false;
    try { await fetch('http://127.0.0.1:3999/not-allowed'); } catch { fetchFailed = true; }
    const violated = await violation;
    // An injected inline script must not run either.
    window.__inlineRan = false;
    const script = document.createElement('script');
    script.textContent = 'window.__inlineRan = true;';
    document.body.appendChild(script);
    await new Promise((resolve) => setTimeout(resolve, 50));
    return { violated, fetchFailed, inlineRan: window.__inlineRan };`);
  expect(outcome.fetchFailed).toBe(true);
  expect(outcome.violated).toBe('connect-src');
  expect(outcome.inlineRan).toBe(false);
});

test('the window opens at 1440 x 900 and cannot be made smaller than 1024 x 600', async () => {
  const initial = await host.session.windowRect();
  expect(initial.width).toBe(1440);
  expect(initial.height).toBe(900);
  const shrunk = await host.session.setWindowRect({ width: 800, height: 500 });
  expect(shrunk.width).toBeGreaterThanOrEqual(1024);
  expect(shrunk.height).toBeGreaterThanOrEqual(600);
  const inner = await host.session.execute<{ w: number; h: number }>(
    'return { w: window.innerWidth, h: window.innerHeight }',
  );
  expect(inner.w).toBeGreaterThanOrEqual(1024);
  expect(inner.h).toBeGreaterThanOrEqual(600);
});
