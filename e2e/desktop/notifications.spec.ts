import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from '@playwright/test';
import { BACKEND_URL } from '../support/addresses';
import { hostHome, launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

// The window's notifications reach the desktop's notification service on the session bus (a stand-in that
// records them), with the permission the user gave once, and invoking one brings the window forward and
// hands the click to the page.

interface Shown {
  event: string;
  id: number;
  app?: string;
  icon?: string;
  summary?: string;
  body?: string;
  actions?: string[];
  desktopEntry?: string | null;
}

// A window of another program that takes the focus, as a text editor would.
const OTHER_PROGRAM = `
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk
window = Gtk.Window(title='other-program')
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()`;

const SERVICE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'notification-service.py');

let service: ChildProcess;
let windowManager: ChildProcess;
let otherWindow: ChildProcess;
let host: RunningHost;
const records: Shown[] = [];

test.beforeAll(async () => {
  test.skip(!process.env.DBUS_SESSION_BUS_ADDRESS, 'needs a session bus (run under dbus-run-session)');
  test.setTimeout(120_000);
  // A window manager decides the focus, as on a desktop.
  windowManager = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
  service = spawn('/usr/bin/python3', [SERVICE], { stdio: ['ignore', 'pipe', 'inherit'] });
  let buffered = '';
  service.stdout!.on('data', (chunk: Buffer) => {
    buffered += chunk.toString();
    const lines = buffered.split('\n');
    buffered = lines.pop()!;
    for (const line of lines) if (line.trim()) records.push(JSON.parse(line) as Shown);
  });
  await waitFor('the notification service', async () => (records.some((r) => r.event === 'ready') ? true : undefined));

  // The user answered "allow" at an earlier start.
  const home = hostHome();
  mkdirSync(path.join(home.home, 'data', 'vexa-terminal'), { recursive: true });
  writeFileSync(path.join(home.home, 'data', 'vexa-terminal', 'notifications'), 'granted\n');
  host = await launchHost({ home });
  await registerInWindow(host);
});

/** Alerts are for full accounts: registers one through the window's own form. */
async function registerInWindow(running: RunningHost) {
  const { session } = running;
  const clickButton = (text: string) =>
    waitFor(`the button "${text}"`, async () =>
      (await session.execute<boolean>(
        `const b = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]);
         if (!b) return false; b.click(); return true;`,
        text,
      )) || undefined, 30_000);
  // This profile has picked its desk already, so the registration lands in the terminal.
  await session.execute(`localStorage.setItem('vexa:onboarding-template-shown', '1')`);
  await clickButton('Create account with email');
  const email = `desktop-alerts-${Date.now()}@example.test`;
  await waitFor('the registration form', async () =>
    (await session.execute<boolean>(`
      const fill = (label, value) => {
        const l = [...document.querySelectorAll('label')].find((l) => l.textContent.trim().toUpperCase() === label);
        const input = l && document.getElementById(l.htmlFor);
        if (!input) return false;
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        return true;
      };
      return fill('NAME', 'Dee Desktop') && fill('EMAIL', arguments[0]) && fill('PASSWORD', 'correct-horse-9') &&
        fill('CONFIRM PASSWORD', 'correct-horse-9');`, email)) || undefined);
  await clickButton('Create Account');
  await waitFor('the workspace', async () =>
    (await session.execute<boolean>(`return document.querySelector('[data-testid="workspace-frame"]') !== null`)) || undefined, 30_000);
}

/** Puts another program's window in front, as when the user works elsewhere. */
async function focusElsewhere(): Promise<string> {
  otherWindow ??= spawn('/usr/bin/python3', ['-c', OTHER_PROGRAM], { stdio: 'ignore' });
  const other = xdotool('search', '--sync', '--onlyvisible', '--name', '^other-program$').split('\n')[0];
  xdotool('windowactivate', '--sync', other);
  await waitFor('the focus elsewhere', async () => (xdotool('getactivewindow') === other ? true : undefined));
  return other;
}

function invoke(id: number) {
  const invoked = spawnSync('gdbus', [
    'call', '--session', '--dest', 'org.freedesktop.Notifications', '--object-path', '/org/freedesktop/Notifications',
    '--method', 'test.vexa.NotificationStandIn.InvokeDefault', String(id),
  ]);
  expect(invoked.status, invoked.stderr.toString()).toBe(0);
}

test.afterAll(async () => {
  await host?.close();
  otherWindow?.kill();
  windowManager?.kill();
  service?.kill();
});

const xdotool = (...args: string[]) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

test('a notification shows through the desktop service under the app name, and invoking it focuses the window and reaches the page', async () => {
  const { session } = host;
  // The remembered answer: no question, the page is allowed from the start.
  expect(await session.execute<string>('return Notification.permission')).toBe('granted');
  await session.execute(`
    window.__clicks = 0;
    const shown = new Notification('AAPL alert', { body: 'Alert when AAPL > $190' });
    shown.onclick = () => { window.__clicks += 1; };`);
  const shown = await waitFor('the notification at the service', async () => records.find((r) => r.event === 'notify'));
  expect(shown).toMatchObject({
    app: 'Vexa Terminal',
    icon: 'com.vexa.terminal',
    desktopEntry: 'com.vexa.terminal',
    summary: 'AAPL alert',
    body: 'Alert when AAPL > $190',
  });
  expect(shown.actions).toContain('default');

  // Another program's window has the focus when the notification is invoked.
  const hostWindow = xdotool('search', '--sync', '--onlyvisible', '--name', '^Vexa Terminal$').split('\n')[0];
  await focusElsewhere();
  invoke(shown.id);
  await waitFor('the click in the page', async () => ((await session.execute<number>('return window.__clicks')) === 1 ? true : undefined));
  await waitFor('the window in front', async () => (xdotool('getactivewindow') === hostWindow ? true : undefined));
});

test('a fired alert rule shows its notification, and invoking it brings the window forward with the alerts drawer', async () => {
  const { session } = host;
  await session.execute(`window.dispatchEvent(new CustomEvent('vexa:open-alert-composer',
    { detail: { symbol: 'AAPL', operator: 'GT', threshold: 1 } }))`);
  await waitFor('the rule created', async () =>
    (await session.execute<boolean>(`
      const b = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Create alert');
      if (b && !b.disabled) b.click();
      return !b && document.querySelector('[role="dialog"]') === null;`)) || undefined);
  const evaluated = await fetch(`${BACKEND_URL}/dev/alerts/evaluate`, { method: 'POST', body: '{}', headers: { 'content-type': 'application/json' } });
  expect(((await evaluated.json()) as { firedRules: unknown[] }).firedRules).toHaveLength(1);

  const hostWindow = xdotool('search', '--sync', '--onlyvisible', '--name', '^Vexa Terminal$').split('\n')[0];
  await focusElsewhere();
  const before = records.filter((r) => r.event === 'notify').length;
  // The poll runs every 30 s while the window is visible, focused or not; a visibility change asks at once.
  await session.execute(`document.dispatchEvent(new Event('visibilitychange'))`);
  const shown = await waitFor('the alert at the service', async () => records.filter((r) => r.event === 'notify')[before], 40_000);
  expect(shown).toMatchObject({ app: 'Vexa Terminal', summary: 'AAPL alert', body: 'Alert when AAPL > $1' });

  invoke(shown.id);
  await waitFor('the window in front', async () => (xdotool('getactivewindow') === hostWindow ? true : undefined));
  await waitFor('the alerts drawer', async () =>
    (await session.execute<boolean>(`return document.querySelector('[data-testid="alert-rule-AAPL"]') !== null`)) || undefined);
});
