// Answer-stream timings of vexa-server's assistant: ten questions one after another (first event, done), then
// 200 at once while /health is asked every 20 ms (its p50 and p99 beside the streams), and memory per stream.
import fs from 'node:fs';
import http from 'node:http';

const [port, pid] = process.argv.slice(2).map(Number);
const agent = new http.Agent({ keepAlive: false, maxSockets: Infinity });

function request(method, path, body, headers = {}) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const req = http.request(
      { host: '127.0.0.1', port, method, path, agent,
        headers: { 'Content-Type': 'application/json', ...(data ? { 'Content-Length': Buffer.byteLength(data) } : {}), ...headers } },
      (res) => {
        let text = '';
        res.on('data', (c) => { text += c; });
        res.on('end', () => resolve({ status: res.statusCode, text }));
      },
    );
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

// Posts a question; resolves with the milliseconds to the first event and to the done event.
function ask(token, question) {
  return new Promise((resolve, reject) => {
    const body = JSON.stringify({ messages: [{ role: 'user', content: question }], mode: 'deep', locale: 'en' });
    const t0 = process.hrtime.bigint();
    let first = null;
    let seen = '';
    const req = http.request(
      { host: '127.0.0.1', port, method: 'POST', path: '/chat/stream', agent,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) } },
      (res) => {
        res.on('data', (chunk) => {
          const ms = Number(process.hrtime.bigint() - t0) / 1e6;
          seen += chunk.toString();
          if (first === null && seen.includes('data: ')) first = ms;
        });
        res.on('end', () => {
          const done = Number(process.hrtime.bigint() - t0) / 1e6;
          resolve({ first, done, ok: res.statusCode === 200 && seen.includes('"done":true') });
        });
      },
    );
    req.on('error', reject);
    req.write(body);
    req.end();
  });
}

function health() {
  return new Promise((resolve) => {
    const t0 = process.hrtime.bigint();
    const req = http.get({ host: '127.0.0.1', port, path: '/health', agent }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode === 200 ? Number(process.hrtime.bigint() - t0) / 1e6 : Infinity));
    });
    req.setTimeout(10000, () => { req.destroy(); resolve(Infinity); });
    req.on('error', () => resolve(Infinity));
  });
}

function rssKiB() {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch {
    return NaN;
  }
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

const guest = JSON.parse((await request('POST', '/auth/guest', {})).text);
const token = guest.accessToken;
const questions = [
  'What is AAPL trading at?',
  'Compare TSLA vs GM over 6 months',
  'Is MSFT overvalued? What is the P/E?',
  'RSI and moving averages for NVDA',
  'Latest news on AMZN',
  'Which stocks are the top gainers today?',
  'How is the market doing today?',
  'When is the next FOMC meeting?',
  'How is the crypto market?',
  '¿A cuánto cotiza el oro?',
];

// Warm the market's caches the way a first session would, so the rows measure the assistant.
await ask(token, 'What is AAPL trading at?');
const firsts = [];
const dones = [];
for (const [i, q] of questions.entries()) {
  const r = await ask(token, q);
  if (!r.ok) process.stderr.write(`assistant: question ${i + 1} did not finish\n`);
  firsts.push(r.first);
  dones.push(r.done);
  console.log(`question_${i + 1}\ttime_to_first_event\t${r.first.toFixed(2)}\tms`);
  console.log(`question_${i + 1}\ttime_to_done\t${r.done.toFixed(2)}\tms`);
}
console.log(`ten_questions\ttime_to_first_event_median\t${percentile(firsts, 50).toFixed(2)}\tms`);
console.log(`ten_questions\ttime_to_done_median\t${percentile(dones, 50).toFixed(2)}\tms`);
console.log(`ten_questions\ttime_to_done_max\t${Math.max(...dones).toFixed(2)}\tms`);

// 200 answer streams at once, /health asked every 20 ms meanwhile.
const concurrent = 200;
const baseline = [];
for (let i = 0; i < 20; i++) baseline.push(await health());
const rssBefore = rssKiB();
let rssPeak = rssBefore;
let running = true;
const during = [];
const prober = (async () => {
  while (running) {
    during.push(await health());
    rssPeak = Math.max(rssPeak, rssKiB());
    await new Promise((r) => setTimeout(r, 20));
  }
})();
const t0 = process.hrtime.bigint();
const results = await Promise.all(
  Array.from({ length: concurrent }, (_, i) => ask(token, questions[i % questions.length])),
);
const wall = Number(process.hrtime.bigint() - t0) / 1e6;
running = false;
await prober;
const finished = results.filter((r) => r.ok).length;
console.log(`concurrent_${concurrent}\tanswers_finished\t${finished}\tanswers`);
console.log(`concurrent_${concurrent}\twall_time\t${wall.toFixed(0)}\tms`);
console.log(`concurrent_${concurrent}\ttime_to_first_event_p99\t${percentile(results.map((r) => r.first), 99).toFixed(2)}\tms`);
console.log(`concurrent_${concurrent}\ttime_to_done_p99\t${percentile(results.map((r) => r.done), 99).toFixed(2)}\tms`);
console.log(`health_idle\tp50\t${percentile(baseline, 50).toFixed(2)}\tms`);
console.log(`health_idle\tp99\t${percentile(baseline, 99).toFixed(2)}\tms`);
console.log(`health_beside_${concurrent}_streams\tp50\t${percentile(during, 50).toFixed(2)}\tms`);
console.log(`health_beside_${concurrent}_streams\tp99\t${percentile(during, 99).toFixed(2)}\tms`);
console.log(`concurrent_${concurrent}\tmemory_per_open_stream\t${((rssPeak - rssBefore) / concurrent).toFixed(1)}\tKiB`);
process.exit(0);
