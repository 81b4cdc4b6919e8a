// Load phases against vexa-server, each bounded in count and time, loopback only; prints TSV rows
// ("subject<TAB>metric<TAB>value<TAB>unit") with the idle baseline first, so that each figure under load stands
// beside the same figure at rest.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';

const [port, pid] = process.argv.slice(2, 4).map(Number);
// Each phase runs against a server of its own, so that what one leaves behind (a queue of password hashes)
// does not decide the next one's figures.
const phase = process.argv[4];
const started = Date.now();
const limitMs = Number(process.env.BENCH_LOAD_PHASE_LIMIT_MS ?? 120000);
const row = (subject, metric, value, unit) => console.log([subject, metric, value, unit].join('\t'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const note = (text) => process.stderr.write(`load: ${text}\n`);
const outOfTime = () => Date.now() - started > limitMs;

// Connections come from many loopback addresses (127.0.1.2, 127.0.1.3, ...), so that a cap on connections per
// address does not by itself decide what a phase measures.
const sourceAddress = (i) => `127.0.${1 + Math.floor(i / 250)}.${2 + (i % 250)}`;

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}
// Infinity stands for a request that failed or was not answered in its time.
const fixed = (n) => (Number.isFinite(n) ? n.toFixed(1) : n === Infinity ? 'timeout' : 'NaN');

// One request on a connection of its own; status 0 when it failed or timed out.
function request(method, path, { body, localAddress, timeoutMs = 30000 } = {}) {
  return new Promise((resolve) => {
    const t0 = process.hrtime.bigint();
    let done = false;
    const finish = (status, text) => {
      if (done) return;
      done = true;
      resolve({ status, ms: Number(process.hrtime.bigint() - t0) / 1e6, text });
    };
    const headers = body === undefined ? {} : { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) };
    const req = http.request({ host: '127.0.0.1', port, method, path, agent: false, headers, localAddress });
    req.setTimeout(timeoutMs, () => req.destroy());
    req.on('error', () => finish(0, ''));
    req.on('response', (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => {
        if (text.length < 65536) text += d;
      });
      res.on('end', () => finish(res.statusCode, text));
      res.on('error', () => finish(0, text));
    });
    req.end(body);
  });
}

const health = async () => {
  const r = await request('GET', '/health', { timeoutMs: 2000 });
  return r.status === 200 ? r.ms : Infinity;
};

async function healthSeries(count, pauseMs = 0) {
  const times = [];
  for (let i = 0; i < count; i++) {
    times.push(await health());
    if (pauseMs) await sleep(pauseMs);
  }
  return times;
}

// Resident memory of the server, sampled while a phase runs; the peak is kept.
function rssMiB() {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
  } catch {
    return NaN;
  }
}
function rssPeak() {
  let peak = rssMiB();
  const timer = setInterval(() => (peak = Math.max(peak, rssMiB())), 100);
  return () => {
    clearInterval(timer);
    return Math.max(peak, rssMiB());
  };
}

// A chain of refreshes of one guest session (each answer carries the next refresh token).
async function guestSession() {
  const r = await request('POST', '/auth/guest', { body: '{}', timeoutMs: 5000 });
  return r.status === 200 ? JSON.parse(r.text).refreshToken : null;
}
function refreshLoop(token, pauseMs, keepGoing) {
  const times = [];
  let failures = 0;
  const done = (async () => {
    while (keepGoing() && !outOfTime()) {
      const r = await request('POST', '/auth/refresh', { body: JSON.stringify({ refreshToken: token }), timeoutMs: 5000 });
      if (r.status === 200) {
        token = JSON.parse(r.text).refreshToken;
        times.push(r.ms);
      } else {
        // A refresh that failed or timed out counts as the slowest; the chain goes on with a new session.
        failures++;
        times.push(Infinity);
        token = (await guestSession()) ?? token;
      }
      await sleep(pauseMs);
    }
  })();
  return { times, failures: () => failures, done };
}

function countStatuses(results) {
  const counts = { ok: 0, limited: 0, client_error: 0, server_error: 0, failed: 0 };
  for (const r of results) {
    if (r.status === 0) counts.failed++;
    else if (r.status < 300) counts.ok++;
    else if (r.status === 429 || r.status === 503) counts.limited++;
    else if (r.status < 500) counts.client_error++;
    else counts.server_error++;
  }
  return counts;
}

// Idle baseline.
if (phase === 'idle') {
  const subject = 'idle baseline';
  const times = await healthSeries(50);
  let count = 0;
  const refresh = refreshLoop(await guestSession(), 0, () => count++ < 30);
  await refresh.done;
  row(subject, 'health p50', fixed(percentile(times, 50)), 'ms');
  row(subject, 'health p99', fixed(percentile(times, 99)), 'ms');
  row(subject, 'refresh p99', fixed(percentile(refresh.times, 99)), 'ms');
  row(subject, 'resident memory', fixed(rssMiB()), 'MiB');
  note(`idle: health p99 ${fixed(percentile(times, 99))} ms, refresh p99 ${fixed(percentile(refresh.times, 99))} ms`);
}

// Registration flood: 200 registrations a second for 10 s, a refresh every 50 ms beside it.
if (phase === 'flood') {
  const subject = 'registration flood 200/s';
  const rate = 200;
  const total = Number(process.env.BENCH_LOAD_REGISTRATIONS ?? 2000);
  const peak = rssPeak();
  let flooding = true;
  const refresh = refreshLoop(await guestSession(), 50, () => flooding);
  const t0 = Date.now();
  const pending = [];
  for (let i = 0; i < total && !outOfTime(); i++) {
    const due = t0 + (i * 1000) / rate;
    if (due > Date.now()) await sleep(due - Date.now());
    const email = `load-${process.pid}-${i}@bench.example`;
    pending.push(
      request('POST', '/auth/register', {
        body: JSON.stringify({ email, password: 'correct horse battery staple', name: 'Load' }),
        // Bounded: what is not answered 20 s after it was sent counts as failed.
        timeoutMs: 20000,
      }),
    );
  }
  const sentIn = (Date.now() - t0) / 1000;
  const results = await Promise.all(pending);
  flooding = false;
  await refresh.done;
  const counts = countStatuses(results);
  const answered = results.filter((r) => r.status !== 0).map((r) => r.ms);
  row(subject, 'registrations sent', pending.length, `in ${sentIn.toFixed(1)} s`);
  row(subject, 'registrations accepted', counts.ok, 'requests');
  row(subject, 'registrations limited (429/503)', counts.limited, 'requests');
  row(subject, 'registrations unanswered in 20 s or 5xx', counts.failed + counts.server_error, 'requests');
  row(subject, 'registration p99', fixed(percentile(answered, 99)), 'ms');
  row(subject, 'refreshes beside it', refresh.times.length, 'requests');
  row(subject, 'refresh p99 (goal < 1000)', fixed(percentile(refresh.times, 99)), 'ms');
  row(subject, 'resident memory peak', fixed(peak()), 'MiB');
  note(`flood: ${JSON.stringify(counts)}, refresh p99 ${fixed(percentile(refresh.times, 99))} ms`);
}

function connect(i, onConnect) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port, localAddress: sourceAddress(i) });
    socket.setTimeout(10000, () => {
      socket.destroy();
      resolve(null);
    });
    socket.on('error', () => resolve(null));
    socket.on('connect', () => {
      socket.setTimeout(0);
      if (onConnect) onConnect(socket);
      resolve(socket);
    });
  });
}
async function openMany(count, offset, onConnect) {
  const sockets = [];
  for (let i = 0; i < count && !outOfTime(); i += 500) {
    const batch = await Promise.all(
      Array.from({ length: Math.min(500, count - i) }, (_, k) => connect(offset + i + k, onConnect)),
    );
    sockets.push(...batch.filter(Boolean));
  }
  for (const s of sockets) s.on('error', () => {});
  return sockets;
}

// Many connections: idle sockets, slow senders and 500 parallel 1 MiB bodies at once.
if (phase === 'connections') {
  const subject = '10k idle + slow + 500 x 1 MiB';
  const idleCount = Number(process.env.BENCH_LOAD_IDLE ?? 10000);
  const peak = rssPeak();
  const idle = await openMany(idleCount, 0);
  // Slow senders: a request head one byte every 200 ms, never finished within the phase.
  const slowHead = 'POST /auth/refresh HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n';
  const slow = await openMany(200, idleCount, (socket) => {
    let at = 0;
    const timer = setInterval(() => {
      if (socket.destroyed || at >= slowHead.length) return clearInterval(timer);
      socket.write(slowHead[at++]);
    }, 200);
    socket.on('close', () => clearInterval(timer));
  });
  const mib = 1024 * 1024;
  const big = JSON.stringify({ refreshToken: 'x'.repeat(mib - 20) });
  const during = [];
  let sending = true;
  const probes = (async () => {
    while (sending && !outOfTime()) {
      during.push(await health());
      await sleep(100);
    }
  })();
  const bodies = await Promise.all(
    Array.from({ length: 500 }, (_, k) =>
      request('POST', '/auth/refresh', { body: big, localAddress: sourceAddress(idleCount + 200 + k), timeoutMs: 20000 }),
    ),
  );
  sending = false;
  await probes;
  const after = await healthSeries(10, 50);
  const times = [...during, ...after];
  const stillOpen = idle.filter((s) => !s.destroyed).length;
  const counts = countStatuses(bodies);
  row(subject, 'idle sockets opened', idle.length, 'sockets');
  row(subject, 'idle sockets open at the end', stillOpen, 'sockets');
  row(subject, 'slow senders', slow.length, 'sockets');
  row(subject, '1 MiB bodies answered', bodies.length - counts.failed, 'requests');
  row(subject, '1 MiB bodies with a 5xx', counts.server_error, 'requests');
  row(subject, 'health p50', fixed(percentile(times, 50)), 'ms');
  row(subject, 'health p99 (goal < 100)', fixed(percentile(times, 99)), 'ms');
  row(subject, 'resident memory peak (goal < 500)', fixed(peak()), 'MiB');
  note(`connections: ${idle.length} idle, ${slow.length} slow, bodies ${JSON.stringify(counts)}`);
  for (const s of [...idle, ...slow]) s.destroy();
  await sleep(1000);
}

// 5,000 open event streams, then all closed again.
if (phase === 'streams') {
  const subject = '5000 event streams';
  const wanted = Number(process.env.BENCH_LOAD_STREAMS ?? 5000);
  const peak = rssPeak();
  const streams = [];
  const openStream = (i) =>
    new Promise((resolve) => {
      const socket = net.connect({ host: '127.0.0.1', port, localAddress: sourceAddress(i) });
      let seen = '';
      const done = (ok) => {
        socket.removeAllListeners('data');
        socket.setTimeout(0);
        resolve(ok);
      };
      socket.setTimeout(20000, () => done(false));
      socket.on('error', () => done(false));
      socket.on('connect', () =>
        socket.write('GET /dev/events?count=0&interval_ms=60000 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'),
      );
      socket.on('data', (chunk) => {
        seen += chunk.toString();
        if (seen.includes('data: {"seq":0}')) done(true);
      });
      streams.push(socket);
    });
  let opened = 0;
  for (let i = 0; i < wanted && !outOfTime(); i += 250) {
    const batch = await Promise.all(Array.from({ length: Math.min(250, wanted - i) }, (_, k) => openStream(i + k)));
    opened += batch.filter(Boolean).length;
  }
  const times = await healthSeries(10, 50);
  const rss = peak();
  for (const s of streams) s.destroy();
  // The server must let go of every stream once their clients are gone.
  const t0 = Date.now();
  let left = NaN;
  while (Date.now() - t0 < 15000) {
    const r = await request('GET', '/dev/stats', { timeoutMs: 5000 });
    left = r.status === 200 ? JSON.parse(r.text).streams : NaN;
    if (left === 0) break;
    await sleep(100);
  }
  row(subject, 'streams open', opened, 'streams');
  row(subject, 'health p50', fixed(percentile(times, 50)), 'ms');
  row(subject, 'health p99', fixed(percentile(times, 99)), 'ms');
  row(subject, 'resident memory peak', fixed(rss), 'MiB');
  row(subject, 'streams left after closing', left, 'streams');
  row(subject, 'time until all closed', left === 0 ? Date.now() - t0 : 'NaN', 'ms');
  note(`streams: ${opened} open, ${left} left after closing`);
}

process.exit(0);
