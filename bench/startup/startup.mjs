// Start-up benchmark: the desktop host beside Chromium in app mode, same client, same local backend.
//
// "First painted page" is the page's first contentful paint (the Paint Timing entry
// "first-contentful-paint"), taken as wall-clock time inside the page (performance.timeOrigin + startTime) and
// counted from the moment just before the process is spawned. Both engines record it themselves, so how fast
// we read it back does not matter: the host prints it on standard error, Chromium is asked over its DevTools
// pipe. Memory is read once the page has painted and settled: the sum over the whole process tree (the host
// with its web and network processes; Chromium with its zygotes, renderer, GPU and utility processes) of the
// resident set (RSS) and of the proportional set (PSS, which shares common pages out fairly).
//
// Two screens are measured: the sign-in screen of a fresh profile, and the workspace of a signed-in guest
// (a guest account made on the backend for every start; the host finds its tokens in its session file, the
// web build in the tab's storage, put there before the page's first script runs).
import { spawn } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const HOST = process.env.VEXA_HOST_BIN ?? path.join(ROOT, 'build', 'host', 'vexa-terminal');
const SERVER = process.env.VEXA_SERVER_BIN ?? path.join(ROOT, 'build', 'server', 'vexa-server');
const WEB_BUILD = path.join(ROOT, 'client', 'dist', 'web');
const CHROMIUM = process.env.VEXA_CHROMIUM ?? '/usr/bin/chromium';
// Extra host arguments, to compare the host's own choices (for example "--rendering=hardware").
const HOST_ARGS = (process.env.VEXA_BENCH_HOST_ARGS ?? '').split(' ').filter(Boolean);
const BACKEND = 'http://127.0.0.1:3001';
const REPETITIONS = Number(process.env.VEXA_BENCH_REPETITIONS ?? 5);
const SETTLE_MS = 3000;
const TIMEOUT_MS = 60_000;

const log = (message) => process.stderr.write(`startup: ${message}\n`);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // exited meanwhile
    }
  }
  const out = [];
  const walk = (pid) => {
    for (const child of children.get(pid) ?? []) {
      out.push(child);
      walk(child);
    }
  };
  walk(root);
  return out;
}

// What a process of either tree does, for the per-process rows: the window's own process ("ui"), the page's
// ("web"), the network one, Chromium's GPU process, and everything else (zygotes, other utilities, crash handler).
function processKind(pid, root) {
  if (pid === root) return 'ui';
  const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  if (comm.startsWith('WebKitWebProces')) return 'web';
  if (comm.startsWith('WebKitNetworkPr')) return 'network';
  // Chromium's child processes rewrite their command line as one space-separated string.
  const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  const type = args.find((a) => a.startsWith('--type='))?.slice('--type='.length);
  if (type === 'renderer') return 'web';
  if (type === 'gpu-process') return 'gpu';
  if (type === 'utility' && args.some((a) => a.includes('network.mojom.NetworkService'))) return 'network';
  return 'other';
}

const KINDS = ['ui', 'web', 'network', 'gpu', 'other'];

function treeMemory(root) {
  let rss = 0;
  let pss = 0;
  let processes = 0;
  const byKind = Object.fromEntries(KINDS.map((kind) => [kind, 0]));
  for (const pid of [root, ...descendants(root)]) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const processPss = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      rss += Number(/^Rss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      pss += processPss;
      byKind[processKind(pid, root)] += processPss / 1024;
      processes += 1;
    } catch {
      // exited meanwhile
    }
  }
  return { rssMiB: rss / 1024, pssMiB: pss / 1024, processes, pssByKind: byKind };
}

async function stopTree(child) {
  const pids = [child.pid, ...descendants(child.pid)];
  for (const pid of pids) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {
      // gone
    }
  }
  const alive = (pid) => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  const deadline = Date.now() + 5000;
  while (pids.some(alive) && Date.now() < deadline) await sleep(100);
  for (const pid of pids.filter(alive)) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // gone
    }
  }
}

function waitForLine(stream, pattern, what) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no ${what} within ${TIMEOUT_MS} ms:\n${seen.slice(-2000)}`)), TIMEOUT_MS);
    stream.on('data', (chunk) => {
      seen += chunk.toString();
      const match = pattern.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(match);
      }
    });
  });
}

async function startServer() {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vexa-bench-server-'));
  const child = spawn(
    SERVER,
    ['--host', '127.0.0.1', '--port', '3001', '--data-dir', dataDir, '--web-root', WEB_BUILD, '--web-port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  const exited = new Promise((_, reject) =>
    child.once('exit', (code) => reject(new Error(`vexa-server exited with ${code} (is port 3001 in use?)`))),
  );
  const match = await Promise.race([
    waitForLine(child.stdout, /vexa-server web build on (\S+)/, 'web build line from vexa-server'),
    exited,
  ]);
  return {
    webUrl: `${match[1]}/`,
    async stop() {
      await stopTree(child);
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// One home per subject for the whole run, its folders present as on a desktop: after the unmeasured warm-up
// start, every measured start is a warm one (profile, caches and shader cache in place), as users see it.
function freshHome() {
  const home = mkdtempSync(path.join(os.tmpdir(), 'vexa-bench-home-'));
  const env = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
  };
  for (const dir of ['data', 'cache', 'config']) mkdirSync(path.join(home, dir), { recursive: true });
  return { home, env };
}

// A new guest account and its tokens, as "Continue as guest" makes them.
async function guestSession() {
  const response = await fetch(`${BACKEND}/auth/guest`, { method: 'POST' });
  if (!response.ok) throw new Error(`guest sign-in failed: HTTP ${response.status}`);
  const answer = await response.json();
  return { accessToken: answer.accessToken, refreshToken: answer.refreshToken, userText: JSON.stringify(answer.user) };
}

async function measureHost({ env }, session) {
  if (session) {
    const dir = path.join(env.XDG_DATA_HOME, 'vexa-terminal');
    mkdirSync(dir, { recursive: true });
    const file = {
      'vexa:accessToken': session.accessToken,
      'vexa:refreshToken': session.refreshToken,
      'vexa:user': session.userText,
    };
    writeFileSync(path.join(dir, 'session.json'), JSON.stringify(file), { mode: 0o600 });
  }
  const started = Date.now();
  const child = spawn(HOST, HOST_ARGS, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  try {
    const match = await waitForLine(child.stderr, /first page painted at (\d+) ms/, 'first paint line from the host');
    const paintMs = Number(match[1]) - started;
    await sleep(SETTLE_MS);
    return { paintMs, ...treeMemory(child.pid) };
  } finally {
    await stopTree(child);
  }
}

// Minimal DevTools client over --remote-debugging-pipe (fd 3 in, fd 4 out, NUL-separated JSON).
function devtools(child) {
  let nextId = 1;
  let buffer = '';
  const pending = new Map();
  child.stdio[4].on('data', (chunk) => {
    buffer += chunk.toString();
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      const waiter = pending.get(message.id);
      if (waiter) {
        pending.delete(message.id);
        if (message.error) waiter.reject(new Error(message.error.message));
        else waiter.resolve(message.result);
      }
    }
  });
  return (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      child.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    });
}

async function measureChromium(webUrl, { home, env }, session) {
  const args = [
    // Signed in, the page is opened once its tab storage holds the session (below).
    `--app=${session ? 'about:blank' : webUrl}`,
    `--user-data-dir=${path.join(home, 'chromium')}`,
    '--remote-debugging-pipe',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-sandbox',
    '--window-size=1440,900',
  ];
  const started = Date.now();
  const child = spawn(CHROMIUM, args, { env, stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const send = devtools(child);
  try {
    const deadline = started + TIMEOUT_MS;
    const seeding = session ? await openSignedIn(send, webUrl, session, deadline) : undefined;
    let paintEpoch;
    while (paintEpoch === undefined) {
      if (Date.now() > deadline) throw new Error('Chromium did not paint the page in time');
      await sleep(50);
      const { targetInfos } = await send('Target.getTargets');
      const page = targetInfos.find((t) => t.type === 'page' && t.url.startsWith(webUrl));
      if (!page) continue;
      const { sessionId } = await send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
      const { result } = await send(
        'Runtime.evaluate',
        {
          expression: `(() => { const e = performance.getEntriesByType('paint')
              .find((p) => p.name === 'first-contentful-paint');
            return e ? performance.timeOrigin + e.startTime : null; })()`,
          returnByValue: true,
        },
        sessionId,
      ).catch(() => ({ result: {} }));
      if (typeof result.value === 'number') paintEpoch = result.value;
      await send('Target.detachFromTarget', { sessionId }).catch(() => undefined);
    }
    if (seeding) await send('Target.detachFromTarget', { sessionId: seeding }).catch(() => undefined);
    const paintMs = paintEpoch - started;
    await sleep(SETTLE_MS);
    const memory = treeMemory(child.pid);
    if (session && !(await showsGuestWorkspace(send, webUrl))) throw new Error('Chromium did not show the workspace');
    return { paintMs, ...memory };
  } finally {
    await stopTree(child);
  }
}

async function pageSession(send, webUrl) {
  const { targetInfos } = await send('Target.getTargets');
  const page = targetInfos.find((t) => t.type === 'page' && (webUrl === undefined || t.url.startsWith(webUrl)));
  if (!page) return undefined;
  const { sessionId } = await send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
  return sessionId;
}

// The web build keeps the user in local storage and the tokens in the tab's session storage.
async function openSignedIn(send, webUrl, session, deadline) {
  let sessionId;
  while (!(sessionId = await pageSession(send))) {
    if (Date.now() > deadline) throw new Error('Chromium opened no page in time');
    await sleep(50);
  }
  const tokens = JSON.stringify({ accessToken: session.accessToken, refreshToken: session.refreshToken });
  const seed = `if (location.href.startsWith(${JSON.stringify(webUrl)})) {
      localStorage.setItem('vexa:user', ${JSON.stringify(session.userText)});
      sessionStorage.setItem('vexa:tab-session', ${JSON.stringify(tokens)});
    }`;
  await send('Page.enable', {}, sessionId);
  await send('Page.addScriptToEvaluateOnNewDocument', { source: seed }, sessionId);
  await send('Page.navigate', { url: webUrl }, sessionId);
  // Attached until the page has painted: the script goes with the session that added it.
  return sessionId;
}

async function showsGuestWorkspace(send, webUrl) {
  const sessionId = await pageSession(send, webUrl);
  if (!sessionId) return false;
  const { result } = await send(
    'Runtime.evaluate',
    { expression: `document.querySelector('[data-testid="guest-banner"]') !== null`, returnByValue: true },
    sessionId,
  );
  return result.value === true;
}

function report(subject, runs, workspace) {
  const row = (metric, value, unit) => process.stdout.write(`${subject}\t${metric}\t${value}\t${unit}\n`);
  const mib = (values) => median(values).toFixed(1);
  row('first_paint_median', Math.round(median(runs.map((r) => r.paintMs))), 'ms');
  row('first_paint_min', Math.round(Math.min(...runs.map((r) => r.paintMs))), 'ms');
  row('rss_tree_median', mib(runs.map((r) => r.rssMiB)), 'MiB');
  row('pss_tree_median', mib(runs.map((r) => r.pssMiB)), 'MiB');
  row('processes', median(runs.map((r) => r.processes)), 'count');
  row('workspace_rss_tree_median', mib(workspace.map((r) => r.rssMiB)), 'MiB');
  row('workspace_pss_tree_median', mib(workspace.map((r) => r.pssMiB)), 'MiB');
  // Where the memory is: the median of each kind of process over the same starts (the kinds' medians need not
  // add up to the tree's median exactly).
  for (const [prefix, screen] of [['', runs], ['workspace_', workspace]]) {
    for (const kind of KINDS) {
      const values = screen.map((r) => r.pssByKind[kind]);
      if (values.some((value) => value > 0)) row(`${prefix}pss_${kind}_median`, mib(values), 'MiB');
    }
  }
}

// The host's figures as a share of Chromium's, the form the targets are set in.
function reportRatios(signIn, workspace) {
  const row = (metric, value) => process.stdout.write(`vexa-terminal\t${metric}\t${value.toFixed(2)}\tx chromium\n`);
  const ratio = (pick, screen) => median(screen.host.map(pick)) / median(screen.chromium.map(pick));
  row('first_paint_median_ratio', ratio((r) => r.paintMs, signIn));
  row('pss_tree_median_ratio', ratio((r) => r.pssMiB, signIn));
  row('workspace_first_paint_median_ratio', ratio((r) => r.paintMs, workspace));
  row('workspace_pss_tree_median_ratio', ratio((r) => r.pssMiB, workspace));
}

const describePss = (run) =>
  `${run.pssMiB.toFixed(1)} MiB (` +
  KINDS.filter((kind) => run.pssByKind[kind] > 0)
    .map((kind) => `${kind} ${run.pssByKind[kind].toFixed(1)}`)
    .join(', ') +
  ')';

// The same starts, interleaved, so that a slower moment of the machine affects both alike.
async function measureBoth(what, server, homes, withSession) {
  const host = [];
  const chromium = [];
  for (let i = 0; i < REPETITIONS; i += 1) {
    host.push(await measureHost(homes.host, withSession ? await guestSession() : undefined));
    log(`${what}: host run ${i + 1}: ${Math.round(host.at(-1).paintMs)} ms, PSS ${describePss(host.at(-1))}`);
    chromium.push(
      await measureChromium(server.webUrl, homes.chromium, withSession ? await guestSession() : undefined),
    );
    log(
      `${what}: chromium run ${i + 1}: ${Math.round(chromium.at(-1).paintMs)} ms, ` +
        `PSS ${describePss(chromium.at(-1))}`,
    );
  }
  return { host, chromium };
}

async function main() {
  for (const [what, file] of [
    ['host', HOST],
    ['vexa-server', SERVER],
    ['web build', path.join(WEB_BUILD, 'index.html')],
    ['chromium', CHROMIUM],
  ]) {
    if (!existsSync(file)) throw new Error(`${what} not found at ${file}: run "make build" first`);
  }
  const server = await startServer();
  log(`backend on 127.0.0.1:3001, web build on ${server.webUrl}`);
  // A home per subject and screen: the sign-in screen's profile never holds a signed-in user's data.
  const signIn = { host: freshHome(), chromium: freshHome() };
  const workspace = { host: freshHome(), chromium: freshHome() };
  try {
    await measureHost(signIn.host);
    await measureChromium(server.webUrl, signIn.chromium);
    await measureHost(workspace.host, await guestSession());
    await measureChromium(server.webUrl, workspace.chromium, await guestSession());
    log('warm-up starts done');
    const first = await measureBoth('sign-in screen', server, signIn, false);
    const signedIn = await measureBoth('workspace', server, workspace, true);
    report('vexa-terminal', first.host, signedIn.host);
    report('chromium-app', first.chromium, signedIn.chromium);
    reportRatios(first, signedIn);
    process.stdout.write(`vexa-terminal\texecutable_size\t${(statSync(HOST).size / 1048576).toFixed(2)}\tMiB\n`);
    const chromiumBinary = '/usr/lib/chromium/chromium';
    if (existsSync(chromiumBinary)) {
      process.stdout.write(`chromium-app\texecutable_size\t${(statSync(chromiumBinary).size / 1048576).toFixed(2)}\tMiB\n`);
    }
  } finally {
    await server.stop();
    for (const { home } of [signIn.host, signIn.chromium, workspace.host, workspace.chromium]) {
      rmSync(home, { recursive: true, force: true });
    }
  }
}

main().catch((error) => {
  log(error.stack ?? String(error));
  process.exit(1);
});
