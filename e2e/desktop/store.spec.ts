// The host's store file: what the page writes survives a restart of the host, in a file only its owner reads.
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { expect, test } from '@playwright/test';
import { hostHome, launchHost } from './host';

const home = hostHome();
const storeDir = path.join(home.home, 'data', 'vexa-terminal');

test.afterAll(() => rmSync(home.home, { recursive: true, force: true }));

test('a store write survives a restart of the host', async () => {
  const first = await launchHost({ home });
  try {
    await first.session.evaluate(`
      const h = window.__VEXA_HOST__;
      const rid = await h.invoke('plugin:store|load', { path: 'session.json', options: { autoSave: true, defaults: {} } });
      await h.invoke('plugin:store|set', { rid, key: 'e2e:user', value: { id: 42, name: 'Ann' } });
      await h.invoke('plugin:store|save', { rid });`);
  } finally {
    await first.close();
  }
  const file = path.join(storeDir, 'session.json');
  expect(statSync(file).mode & 0o777).toBe(0o600);
  expect(JSON.parse(readFileSync(file, 'utf8'))['e2e:user']).toEqual({ id: 42, name: 'Ann' });

  const second = await launchHost({ home });
  try {
    const value = await second.session.evaluate(`
      const h = window.__VEXA_HOST__;
      const rid = await h.invoke('plugin:store|load', { path: 'session.json', options: { autoSave: true, defaults: {} } });
      return await h.invoke('plugin:store|get', { rid, key: 'e2e:user' });`);
    expect(value).toEqual([{ id: 42, name: 'Ann' }, true]);
  } finally {
    await second.close();
  }
});

test('a damaged store file is kept aside, reported, and the store opens empty', async () => {
  mkdirSync(storeDir, { recursive: true });
  writeFileSync(path.join(storeDir, 'session.json'), '{"e2e:user": ');
  const host = await launchHost({ home });
  try {
    const length = await host.session.evaluate(`
      const h = window.__VEXA_HOST__;
      const rid = await h.invoke('plugin:store|load', { path: 'session.json', options: { autoSave: true, defaults: {} } });
      return await h.invoke('plugin:store|length', { rid });`);
    expect(length).toBe(0);
    expect(host.driver.log).toMatch(/store session\.json was damaged; kept as session\.json\.damaged-/);
  } finally {
    await host.close();
  }
  const aside = readdirSync(storeDir).filter((name) => name.startsWith('session.json.damaged-'));
  expect(aside).toHaveLength(1);
  expect(readFileSync(path.join(storeDir, aside[0]), 'utf8')).toBe('{"e2e:user": ');
});
