// The page's own title strip in the real host, with a window manager on the display and real pointer input:
// pressing and dragging on the strip moves the window, a double click maximises it and another restores it.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { expect, test } from '@playwright/test';
import { continueAsGuest, launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

let windowManager: ChildProcess | undefined;
let host: RunningHost;

const xdotool = (...args: string[]) => execFileSync('xdotool', args, { encoding: 'utf8' });

async function pause(ms: number) {
  await new Promise((resolve) => setTimeout(resolve, ms));
}

interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Where the window's page area is on the screen. */
function geometry(windowId: string): Geometry {
  const shell = Object.fromEntries(
    xdotool('getwindowgeometry', '--shell', windowId)
      .trim()
      .split('\n')
      .map((line) => line.split('=')),
  );
  return { x: Number(shell.X), y: Number(shell.Y), width: Number(shell.WIDTH), height: Number(shell.HEIGHT) };
}

test.beforeAll(async () => {
  test.setTimeout(120_000);
  windowManager = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
  await pause(1000);
  host = await launchHost();
  await continueAsGuest(host);
  await waitFor('the title strip', async () =>
    (await host.session.execute<boolean>(`return document.querySelector('.wsf-title__spacer') !== null;`)) || undefined,
  30_000);
});

test.afterAll(async () => {
  await host?.close();
  windowManager?.kill();
});

/** A point on the strip's empty stretch, in screen coordinates, once the strip has been laid out. */
async function stripPoint(windowId: string): Promise<{ x: number; y: number }> {
  const rect = await waitFor('the title strip to be laid out', async () => {
    const r = await host.session.execute<{ left: number; top: number; width: number; height: number }>(`
      const r = document.querySelector('.wsf-title__spacer').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };`);
    return r.width > 40 ? r : undefined;
  }, 15_000);
  const where = geometry(windowId);
  return { x: Math.round(where.x + rect.left + rect.width / 2), y: Math.round(where.y + rect.top + rect.height / 2) };
}

async function doubleClickStrip(windowId: string) {
  const point = await stripPoint(windowId);
  xdotool('mousemove', String(point.x), String(point.y));
  await pause(200);
  xdotool('click', '--repeat', '2', '--delay', '80', '1');
}

test('dragging the title strip moves the window; double clicks maximise and restore it', async () => {
  const windowId = xdotool('search', '--sync', '--onlyvisible', '--name', '^Vexa Terminal$').trim().split('\n')[0];
  const before = geometry(windowId);

  const start = await stripPoint(windowId);
  xdotool('mousemove', String(start.x), String(start.y));
  await pause(200);
  xdotool('mousedown', '1');
  await pause(300);
  for (let step = 1; step <= 10; step += 1) {
    xdotool('mousemove', String(start.x - 12 * step), String(start.y + 8 * step));
    await pause(50);
  }
  xdotool('mouseup', '1');
  const moved = await waitFor('the window to move', async () => {
    const now = geometry(windowId);
    return now.x !== before.x || now.y !== before.y ? now : undefined;
  });
  expect(moved.x - before.x).toBeCloseTo(-120, -1);
  expect(moved.y - before.y).toBeCloseTo(80, -1);
  expect(moved.width).toBe(before.width);

  await doubleClickStrip(windowId);
  const maximised = await waitFor('the window to maximise', async () => {
    const now = geometry(windowId);
    return now.width > before.width ? now : undefined;
  });
  expect(maximised.width).toBeGreaterThanOrEqual(1900);
  expect(await host.session.evaluate<boolean>(`return await window.__VEXA_HOST__.invoke('plugin:window|is_maximized');`)).toBe(true);

  await doubleClickStrip(windowId);
  const restored = await waitFor('the window to restore', async () => {
    const now = geometry(windowId);
    return now.width < maximised.width ? now : undefined;
  });
  expect(restored.width).toBe(before.width);
  expect(restored.height).toBe(before.height);
});
