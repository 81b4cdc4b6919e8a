// What the browser benches share: the real server with the web build on the fixed development ports (which the
// end-to-end tests share, so the runners hold their lock), Chromium from the system, and the TSV row format.
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const WEB_BUILD = path.join(ROOT, 'client', 'dist', 'web');
export const BACKEND = 'http://127.0.0.1:3001';
export const PAGE = 'http://127.0.0.1:3002/';
const SERVER = process.env.VEXA_SERVER_BIN ?? path.join(ROOT, 'build', 'server', 'vexa-server');
const CHROMIUM = process.env.VEXA_CHROMIUM ?? '/usr/bin/chromium';

export const row = (...cells) => process.stdout.write(`${cells.join('\t')}\n`);
export const logger = (name) => (message) => process.stderr.write(`${name}: ${message}\n`);

/** The server on 3001 with the web build on 3002 and a data folder of its own; `args` adds options (a clock). */
export async function startServer(name, args = []) {
  if (!existsSync(path.join(WEB_BUILD, 'index.html'))) throw new Error('web build missing: run "make build" first');
  const dataDir = mkdtempSync(path.join(os.tmpdir(), `vexa-bench-${name}-`));
  const child = spawn(SERVER, ['--port', '3001', '--web-port', '3002', '--web-root', WEB_BUILD, '--data-dir', dataDir, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  await new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`server did not start:\n${output}`)), 30_000);
    child.stdout.on('data', (c) => {
      output += c;
      if (/web build on/.test(output)) {
        clearTimeout(timer);
        resolve();
      }
    });
    child.stderr.on('data', (c) => (output += c));
    child.once('exit', (code) => reject(new Error(`server exited with ${code}:\n${output}`)));
  });
  return {
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => child.once('exit', r));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Chromium as the end-to-end tests run it, without a GPU. */
export async function launchChromium() {
  const require = createRequire(path.join(ROOT, 'e2e', 'package.json'));
  const { chromium } = require('@playwright/test');
  return chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu'] });
}

/** Main-thread tasks over 50 ms from the page's start, collected in the page as `window.__longTasks`. */
export const LONG_TASK_OBSERVER = () => {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
};
