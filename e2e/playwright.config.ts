import { defineConfig } from '@playwright/test';
import { BACKEND_URL, WEB_URL } from './support/addresses';
import { ONBOARDING_DONE } from './support/onboarding';

// Debian's Chromium, never a downloaded browser. The flags keep it from reaching for outside services,
// which this machine's closed network refuses.
const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export default defineConfig({
  globalSetup: './support/global-setup.ts',
  reporter: [['list']],
  // A fresh two-core machine running the backend, Chromium and the test runner together is slow to build the
  // workspace; the budget is generous so a slow machine does not read as a fault. A busy machine also delays the
  // runner's own request interception by seconds, so an expectation that follows a retried request waits longer.
  timeout: 120_000,
  expect: { timeout: 30_000 },
  // One worker: every test shares the one backend on the development ports. One retry, reported as flaky in the
  // list, so a test that fails once on a busy machine is seen without failing the run.
  workers: 1,
  retries: 1,
  outputDir: 'test-results',
  projects: [
    {
      name: 'web',
      testDir: './web',
      use: {
        browserName: 'chromium',
        baseURL: WEB_URL,
        // The ticker tape's endless slide keeps the software compositor busy for the whole run; pages honour the
        // reduced-motion preference, and the tests that look at motion ask for it back.
        reducedMotion: 'reduce',
        // Every test starts in a profile that has already picked its desk, so a new registration lands in the
        // terminal; the onboarding tests start from an empty profile instead.
        storageState: ONBOARDING_DONE,
        launchOptions: { executablePath: process.env.VEXA_CHROMIUM ?? '/usr/bin/chromium', args: chromiumArgs },
        trace: 'retain-on-failure',
        screenshot: 'only-on-failure',
      },
    },
    {
      // Drives the real host window through WebKitWebDriver; run under xvfb-run and dbus-run-session.
      name: 'desktop',
      testDir: './desktop',
      workers: 1,
      timeout: 120_000,
    },
  ],
  metadata: { backend: BACKEND_URL },
});
