// The page's command channel in the real host: the capability, the HTTP scope, the menu event, deep links
// from a second launch, and external links handed to the desktop's handler.
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { expect, test } from '@playwright/test';
import { BACKEND_URL, HOST_BINARY, REPO_ROOT } from '../support/addresses';
import { hostHome, launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

let host: RunningHost;
let openedLog: string;

// The desktop's default handler for web and mail addresses records what it was asked to open.
function recordingUrlHandler(home: string): string {
  const log = path.join(home, 'opened.txt');
  const script = path.join(home, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  mkdirSync(path.join(home, 'data', 'applications'), { recursive: true });
  writeFileSync(
    path.join(home, 'data', 'applications', 'vexa-test-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nNoDisplay=true\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n',
  );
  mkdirSync(path.join(home, 'config'), { recursive: true });
  writeFileSync(
    path.join(home, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=vexa-test-recorder.desktop\n' +
      'x-scheme-handler/https=vexa-test-recorder.desktop\nx-scheme-handler/mailto=vexa-test-recorder.desktop\n',
  );
  return log;
}

function activateMenuItem(action: string): Promise<number | null> {
  return new Promise((resolve) => {
    const call = spawn('gdbus', [
      'call', '--session', '--dest', 'com.vexa.terminal', '--object-path', '/com/vexa/terminal',
      '--method', 'org.gtk.Actions.Activate', action, '[]', '{}',
    ]);
    call.once('exit', (code) => resolve(code));
  });
}

test.beforeAll(async () => {
  const home = hostHome();
  openedLog = recordingUrlHandler(home.home);
  host = await launchHost({ home });
});

test.afterAll(async () => {
  await host?.close();
});

test('the page gets the command channel and commands outside the capability are refused', async () => {
  const outcome = await host.session.evaluate<Record<string, unknown>>(`
    const h = window.__VEXA_HOST__;
    const refused = async (command, args) => h.invoke(command, args).then(() => 'resolved', (e) => e);
    return {
      members: Object.keys(h).sort(),
      frozen: Object.isFrozen(h),
      version: await h.invoke('plugin:app|version'),
      exit: await refused('plugin:process|exit'),
      setTitle: await refused('plugin:window|set_title', { title: 'x' }),
      malformed: await refused('exit'),
      badArgs: await refused('plugin:store|get', { rid: 'nope', key: 'a' }),
    };`);
  expect(outcome.members).toEqual(['invoke', 'listen']);
  expect(outcome.frozen).toBe(true);
  expect(outcome.version).toBe('1.0.30');
  expect(outcome.exit).toMatch(/^plugin:process\|exit not allowed/);
  expect(outcome.setTitle).toMatch(/not allowed/);
  expect(outcome.malformed).toMatch(/malformed command/);
  expect(outcome.badArgs).toMatch(/resource id/);
  // The window is still there and answering.
  expect(await host.session.title()).toBe('Vexa Terminal');
});

test('HTTP through the host reaches the backend and nothing outside the scope', async () => {
  const outcome = await host.session.evaluate<{ status: number; body: string; refused: string; local: string }>(`
    const h = window.__VEXA_HOST__;
    const rid = await h.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url: '${BACKEND_URL}/health',
      headers: [['Accept', 'application/json']], data: null } });
    const sent = await h.invoke('plugin:http|fetch_send', { rid });
    let body = '';
    for (;;) {
      const chunk = await h.invoke('plugin:http|fetch_read_body', { rid: sent.rid });
      body += atob(chunk.data);
      if (chunk.done) break;
    }
    const refuse = (url) => h.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url } }).then(() => 'resolved', (e) => e);
    return { status: sent.status, body, refused: await refuse('https://example.com/'),
             local: await refuse('http://127.0.0.1:3999/') };`);
  expect(outcome.status).toBe(200);
  expect(JSON.parse(outcome.body).ok).toBe(true);
  expect(outcome.refused).toBe('url not allowed on the configured scope: https://example.com/');
  expect(outcome.local).toMatch(/not allowed on the configured scope/);
});

test('"Check for Updates..." reaches the page each time it is chosen, other items do not', async () => {
  await host.session.evaluate(`
    window.__menuEvents = [];
    await window.__VEXA_HOST__.listen('menu-check-for-updates', (payload) => window.__menuEvents.push(payload));`);
  expect(await activateMenuItem('check-for-updates')).toBe(0);
  expect(await activateMenuItem('check-for-updates')).toBe(0);
  expect(await activateMenuItem('select-all')).toBe(0);
  const events = await waitFor('two menu events', async () => {
    const seen = await host.session.execute<unknown[]>('return window.__menuEvents');
    return seen.length >= 2 ? seen : undefined;
  });
  await new Promise((resolve) => setTimeout(resolve, 300));
  expect(await host.session.execute<unknown[]>('return window.__menuEvents')).toEqual([null, null]);
  expect(events).toHaveLength(2);
});

test('a second launch with a vexa:// link hands it to the running window and exits', async () => {
  await host.session.evaluate(`
    window.__deepLinks = [];
    await window.__VEXA_HOST__.listen('deep-link://new-url', (urls) => window.__deepLinks.push(urls));`);
  expect(await host.session.evaluate('return await window.__VEXA_HOST__.invoke("plugin:deep-link|get_current")')).toBeNull();
  const second = spawn(HOST_BINARY, ['vexa://brokerage/callback'], { env: host.env, stdio: 'ignore' });
  const code = await new Promise<number | null>((resolve) => second.once('exit', resolve));
  expect(code).toBe(0);
  const links = await waitFor('the deep link in the page', async () => {
    const seen = await host.session.execute<string[][]>('return window.__deepLinks');
    return seen.length > 0 ? seen : undefined;
  });
  expect(links).toEqual([['vexa://brokerage/callback']]);

  // The desktop entry makes the desktop hand vexa:// links to the host the same way.
  execFileSync(path.join(REPO_ROOT, 'host', 'tools', 'install-desktop-entry'), [HOST_BINARY], { env: host.env });
  execFileSync('gio', ['open', 'vexa://attribution?token=e2e-token'], { env: host.env });
  const both = await waitFor('the link opened by the desktop', async () => {
    const seen = await host.session.execute<string[][]>('return window.__deepLinks');
    return seen.length > 1 ? seen : undefined;
  });
  expect(both[1]).toEqual(['vexa://attribution?token=e2e-token']);
});

test('external links open in the desktop handler, not in the window', async () => {
  await host.session.evaluate(`
    const anchor = document.createElement('a');
    anchor.href = 'https://vexa.example/terms';
    anchor.target = '_blank';
    anchor.id = 'external-link';
    anchor.textContent = 'Terms';
    document.body.appendChild(anchor);
    anchor.click();
    const mail = document.createElement('a');
    mail.href = 'mailto:help@vexa.example';
    document.body.appendChild(mail);
    mail.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true, button: 0 }));
    // A click the page cancelled itself is left alone.
    const handled = document.createElement('a');
    handled.href = 'https://vexa.example/handled';
    handled.target = '_blank';
    handled.addEventListener('click', (e) => e.preventDefault());
    document.body.appendChild(handled);
    handled.click();`);
  const opened = await waitFor('the opened addresses', async () => {
    if (!existsSync(openedLog)) return undefined;
    const lines = readFileSync(openedLog, 'utf8').trim().split('\n');
    return lines.length >= 2 ? lines : undefined;
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  expect(readFileSync(openedLog, 'utf8').trim().split('\n').sort()).toEqual(
    ['https://vexa.example/terms', 'mailto:help@vexa.example'].sort(),
  );
  expect(opened.length).toBe(2);
  expect(await host.session.url()).toBe('vexa-app://app/index.html');
});
