import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test } from '@playwright/test';
import { continueAsGuest, hostHome, launchHost, type RunningHost } from './host';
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
  await continueAsGuest(host);
});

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
  otherWindow = spawn('/usr/bin/python3', ['-c', OTHER_PROGRAM], { stdio: 'ignore' });
  const other = xdotool('search', '--sync', '--onlyvisible', '--name', '^other-program$').split('\n')[0];
  xdotool('windowactivate', '--sync', other);
  await waitFor('the focus elsewhere', async () => (xdotool('getactivewindow') === other ? true : undefined));
  const invoked = spawnSync('gdbus', [
    'call', '--session', '--dest', 'org.freedesktop.Notifications', '--object-path', '/org/freedesktop/Notifications',
    '--method', 'test.vexa.NotificationStandIn.InvokeDefault', String(shown.id),
  ]);
  expect(invoked.status, invoked.stderr.toString()).toBe(0);
  await waitFor('the click in the page', async () => ((await session.execute<number>('return window.__clicks')) === 1 ? true : undefined));
  await waitFor('the window in front', async () => (xdotool('getactivewindow') === hostWindow ? true : undefined));
});
