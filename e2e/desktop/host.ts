// Starts the real vexa-terminal through WebKitWebDriver with a home of its own (data, cache and config folders),
// so every test sees a fresh host store and web view storage.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HOST_BINARY } from '../support/addresses';
import { Session, WebDriver, waitFor } from './webdriver';

export interface RunningHost {
  driver: WebDriver;
  session: Session;
  home: string;
  env: NodeJS.ProcessEnv;
  close(): Promise<void>;
}

export function hostHome(): { home: string; env: NodeJS.ProcessEnv } {
  const home = mkdtempSync(path.join(os.tmpdir(), 'vexa-host-e2e-'));
  return {
    home,
    env: {
      ...process.env,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
    },
  };
}

export async function launchHost(
  options: { binary?: string; args?: string[]; home?: { home: string; env: NodeJS.ProcessEnv } } = {},
): Promise<RunningHost> {
  const { home, env } = options.home ?? hostHome();
  const driver = await WebDriver.start(env);
  let session: Session;
  try {
    session = await driver.newSession(options.binary ?? HOST_BINARY, options.args ?? ['--automation']);
  } catch (error) {
    await driver.stop();
    throw new Error(`${String(error)}\n${driver.log}`);
  }
  await waitFor('the start page', async () => ((await session.url()).startsWith('vexa-app://app/') ? true : undefined));
  await waitFor('the page to finish loading', async () =>
    (await session.execute<string>('return document.readyState')) === 'complete' ? true : undefined,
  );
  return {
    driver,
    session,
    home,
    env,
    async close() {
      await session.close();
      await driver.stop();
      if (!options.home) rmSync(home, { recursive: true, force: true });
    },
  };
}

/** Clicks "Continue as guest" on the sign-in screen as soon as it shows. */
export async function continueAsGuest(host: RunningHost): Promise<void> {
  await waitFor(
    'the sign-in screen',
    async () =>
      (await host.session.execute<boolean>(`
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Continue as guest');
        if (!button) return false;
        button.click();
        return true;`)) || undefined,
    30_000,
  );
}
