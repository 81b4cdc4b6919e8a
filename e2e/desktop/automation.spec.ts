import { rmSync } from 'node:fs';
import { expect, test } from '@playwright/test';
import { HOST_BINARY } from '../support/addresses';
import { hostHome } from './host';
import { WebDriver } from './webdriver';

// WebKitWebDriver passes the session's browser arguments; without "--automation" the host refuses to be driven.
test('a launch without the automation flag cannot be driven', async () => {
  const { home, env } = hostHome();
  const driver = await WebDriver.start(env);
  try {
    await expect(driver.newSession(HOST_BINARY, [], 20_000)).rejects.toThrow();
    // The host itself ran normally; it only refused to be driven.
    expect(driver.log).toContain('vexa-terminal: first page painted');
    expect(driver.log).not.toContain('automation session started');
  } finally {
    await driver.stop();
    rmSync(home, { recursive: true, force: true });
  }
});
