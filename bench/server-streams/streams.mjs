// Opens event streams to vexa-server in growing steps; after each step asks GET /health five times. Stops at the
// first step where the median answer takes longer than 100 ms (or one fails), at the step limit or the time limit.
import net from 'node:net';
import fs from 'node:fs';

const [port, pid] = process.argv.slice(2).map(Number);
const steps = [500, 1000, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000];
const limitMs = Number(process.env.BENCH_STREAMS_TIME_LIMIT_MS ?? 120000);
const started = Date.now();
const sockets = [];

function openStream() {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    let seen = '';
    const done = (ok) => {
      socket.removeAllListeners('data');
      resolve(ok);
    };
    socket.setTimeout(20000, () => done(false));
    socket.on('error', () => done(false));
    socket.on('connect', () => {
      socket.write('GET /dev/events?count=0&interval_ms=60000 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
    });
    socket.on('data', (chunk) => {
      seen += chunk.toString();
      if (seen.includes('data: {"seq":0}')) {
        socket.setTimeout(0);
        done(true);
      }
    });
    sockets.push(socket);
  });
}

async function openMany(count) {
  let ok = 0;
  const batch = 200;
  for (let i = 0; i < count; i += batch) {
    const results = await Promise.all(Array.from({ length: Math.min(batch, count - i) }, openStream));
    ok += results.filter(Boolean).length;
  }
  return ok;
}

function health() {
  return new Promise((resolve) => {
    const t0 = process.hrtime.bigint();
    const socket = net.connect({ host: '127.0.0.1', port }, () => {
      socket.write('GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n');
    });
    let reply = '';
    socket.setTimeout(5000, () => { socket.destroy(); resolve(Infinity); });
    socket.on('data', (d) => { reply += d.toString(); });
    socket.on('error', () => resolve(Infinity));
    socket.on('close', () => {
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      resolve(reply.startsWith('HTTP/1.1 200') ? ms : Infinity);
    });
  });
}

// Median and worst of five consecutive health checks.
async function healthChecks() {
  const times = [];
  for (let i = 0; i < 5; i++) times.push(await health());
  times.sort((a, b) => a - b);
  return { median: times[2], worst: times[4] };
}

function rssMiB() {
  try {
    const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
    const kb = Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
    return (kb / 1024).toFixed(1);
  } catch {
    return 'NaN';
  }
}

let held = 0;
let heldHealth = await healthChecks();
let heldRss = rssMiB();
for (const target of steps) {
  if (Date.now() - started > limitMs) break;
  const opened = await openMany(target - sockets.length);
  const open = sockets.filter((s) => !s.destroyed).length;
  const checks = await healthChecks();
  process.stderr.write(
    `server-streams: ${open} open (${opened} new), /health median ${checks.median.toFixed(1)} ms, ` +
      `worst ${checks.worst.toFixed(1)} ms, rss ${rssMiB()} MiB\n`,
  );
  if (open < target || checks.median > 100 || checks.worst === Infinity) break;
  held = open;
  heldHealth = checks;
  heldRss = rssMiB();
}

console.log(`vexa-server\topen_streams_with_health_under_100ms\t${held}\tstreams`);
console.log(`vexa-server\thealth_median_at_that_count\t${heldHealth.median.toFixed(2)}\tms`);
console.log(`vexa-server\thealth_worst_at_that_count\t${heldHealth.worst.toFixed(2)}\tms`);
console.log(`vexa-server\tresident_memory_at_that_count\t${heldRss}\tMiB`);
console.log(`vexa-server\tstep_limit\t${steps[steps.length - 1]}\tstreams`);
for (const s of sockets) s.destroy();
process.exit(0);
