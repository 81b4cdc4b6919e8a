// Without compositing the real host paints the page on the CPU: the window on the screen shows the signed-in
// workspace, the page has no WebGL, and the window's own process has loaded no GL driver.
import { readFileSync } from 'node:fs';
import { expect, test } from '@playwright/test';
import { continueAsGuest, launchHost, type RunningHost } from './host';
import { dominantColourShare, grabScreen, toPng, type Image } from './pixels';
import { waitFor } from './webdriver';

// What no process that paints on the CPU needs: the GL dispatch of the driver and the driver itself.
const GL_DRIVER = /libEGL_mesa|libGLX_mesa|_dri\.so|libLLVM/;

function processNamed(host: RunningHost, name: string): number {
  const pid = host.driver.started().find((candidate) => {
    try {
      return readFileSync(`/proc/${candidate}/comm`, 'utf8').trim() === name;
    } catch {
      return false;
    }
  });
  if (pid === undefined) throw new Error(`no ${name} process among the driver's children`);
  return pid;
}

function glLibraries(pid: number): string[] {
  const maps = readFileSync(`/proc/${pid}/maps`, 'utf8');
  return [...new Set(maps.split('\n').map((line) => line.split(/\s+/)[5] ?? ''))].filter((file) => GL_DRIVER.test(file));
}

/** The window as the X server shows it, once it shows the workspace: a window that never showed the page is
 *  one colour throughout. */
async function workspaceOnScreen(host: RunningHost): Promise<Image> {
  await waitFor('the guest workspace', async () =>
    (await host.session.execute<boolean>(`return document.querySelector('[data-testid="guest-banner"]') !== null;`)) ||
    undefined,
  30_000);
  const rect = await host.session.windowRect();
  let last: Image | undefined;
  try {
    return await waitFor('the workspace on the screen', async () => {
      last = grabScreen(rect);
      return dominantColourShare(last) < 0.9 ? last : undefined;
    }, 30_000);
  } catch (error) {
    if (last) await test.info().attach('window.png', { body: toPng(last), contentType: 'image/png' });
    throw error;
  }
}

test('without compositing the window shows the workspace and its process loads no GL', async ({}, testInfo) => {
  test.setTimeout(180_000);
  const host = await launchHost({ args: ['--automation', '--rendering=software'] });
  try {
    expect(host.driver.log).toContain('vexa-terminal: rendering: no compositing (painted on the CPU)');
    await continueAsGuest(host);
    await testInfo.attach('workspace.png', { body: toPng(await workspaceOnScreen(host)), contentType: 'image/png' });
    const webgl = await host.session.execute<boolean>(
      `return document.createElement('canvas').getContext('webgl') !== null;`,
    );
    expect(webgl).toBe(false);
    expect(glLibraries(processNamed(host, 'vexa-terminal'))).toEqual([]);
    // The web process still has its EGL display (WebKit will not start it without one).
    expect(glLibraries(processNamed(host, 'WebKitWebProces')).some((file) => file.includes('libEGL_mesa'))).toBe(true);
  } finally {
    await host.close();
  }
});
