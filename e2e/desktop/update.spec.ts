// The updater end to end: a release signed with a key of the test's own, served by the real vexa-server,
// found, verified, installed over the running program and restarted; a tampered package is refused.
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { expect, test } from '@playwright/test';
import { HOST_BINARY, REPO_ROOT } from '../support/addresses';
import { hostHome, launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

const RELEASE_TOOL = process.env.VEXA_RELEASE_BIN ?? path.join(REPO_ROOT, 'build', 'server', 'vexa-release');
const TARGET = `linux-${os.arch() === 'x64' ? 'x86_64' : os.arch() === 'arm64' ? 'aarch64' : os.arch()}`;
const MARKER = '\nvexa-e2e-update-1.0.31\n';

let work: string;
let releases: string;
let secretKey: string;
let publicKey: string;
let installed: string;
let program: Buffer;
let host: RunningHost;

function publish(tamper: boolean) {
  rmSync(path.join(releases, '1.0.31'), { recursive: true, force: true });
  const packed = path.join(work, 'vexa-terminal-1.0.31.tar.gz');
  execFileSync('tar', ['-czf', packed, '-C', path.join(work, 'package'), 'vexa-terminal']);
  execFileSync(RELEASE_TOOL, ['publish', '--secret-key', secretKey, '--releases', releases, '--version', '1.0.31',
    '--notes', 'End-to-end release', '--package', `${TARGET}=${packed}`]);
  if (tamper) appendFileSync(path.join(releases, '1.0.31', 'vexa-terminal-1.0.31.tar.gz'), 'tampered');
}

test.beforeAll(async () => {
  const dataDir = process.env.VEXA_E2E_DATA_DIR;
  if (!dataDir) throw new Error('the global setup did not start vexa-server');
  releases = path.join(dataDir, 'releases');
  work = mkdtempSync(path.join(os.tmpdir(), 'vexa-update-e2e-'));
  secretKey = path.join(work, 'release.key');
  const keygen = execFileSync(RELEASE_TOOL, ['keygen', '--secret-key', secretKey, '--public-key', path.join(work, 'release.pub')]);
  publicKey = keygen.toString().trim().split('\n').at(-1)!;

  // The host runs from a copy that the update replaces; the package holds the same program, marked.
  execFileSync('mkdir', ['-p', path.join(work, 'app'), path.join(work, 'package')]);
  installed = path.join(work, 'app', 'vexa-terminal');
  copyFileSync(HOST_BINARY, installed);
  copyFileSync(HOST_BINARY, path.join(work, 'package', 'vexa-terminal'));
  appendFileSync(path.join(work, 'package', 'vexa-terminal'), MARKER);
  program = readFileSync(path.join(work, 'package', 'vexa-terminal'));

  const home = hostHome();
  home.env.VEXA_UPDATER_PUBLIC_KEY = publicKey;
  host = await launchHost({ binary: installed, home });
});

test.afterAll(async () => {
  await host?.close();
  rmSync(path.join(releases, '1.0.31'), { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
});

test('a tampered package is refused and the installed program stays', async () => {
  publish(true);
  const before = readFileSync(installed);
  const outcome = await host.session.evaluate<{ version: string; error: string }>(`
    const h = window.__VEXA_HOST__;
    const release = await h.invoke('plugin:updater|check', {});
    const error = await h.invoke('plugin:updater|download_and_install', { rid: release.rid }).then(() => 'installed', (e) => e);
    return { version: release.version, error };`);
  expect(outcome.version).toBe('1.0.31');
  expect(outcome.error).toMatch(/signature/);
  expect(readFileSync(installed).equals(before)).toBe(true);
});

test('a signed release is found, verified, installed and restarted', async () => {
  publish(false);
  const outcome = await host.session.evaluate<{ release: Record<string, unknown>; events: { event: string }[] }>(`
    const h = window.__VEXA_HOST__;
    const events = [];
    const unlisten = await h.listen('updater://download-progress', (e) => events.push(e));
    const release = await h.invoke('plugin:updater|check', {});
    await h.invoke('plugin:updater|download_and_install', { rid: release.rid });
    unlisten();
    return { release, events };`);
  expect(outcome.release).toMatchObject({ version: '1.0.31', currentVersion: '1.0.30', body: 'End-to-end release' });
  const kinds = outcome.events.map((e) => e.event);
  expect(kinds[0]).toBe('Started');
  expect(kinds.at(-1)).toBe('Finished');
  expect(kinds.slice(1, -1).every((kind) => kind === 'Progress')).toBe(true);
  expect(readFileSync(installed).equals(program)).toBe(true);

  // The page asks for the restart; the new process is the installed program.
  await host.session.execute(`window.__VEXA_HOST__.invoke('plugin:process|restart'); return null;`).catch(() => undefined);
  await waitFor('the restarted host', async () =>
    (host.driver.log.match(new RegExp(`starting from ${installed.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`, 'g')) ?? [])
      .length >= 2 ? true : undefined,
  );
  expect(host.driver.log).toContain('vexa-terminal: update 1.0.31 installed');
  expect(host.driver.log).toContain('vexa-terminal: restarting');
});
