import { describe, expect, it, vi } from 'vitest';
import { ApiClient } from '../../core/api/ApiClient';
import { createStreamTransport, STREAM_RETRY_DELAY_MS } from './transport';

type Step = { status: number; chunks?: string[]; failAfter?: boolean } | 'network';

/** A body that yields its chunks and then ends, or fails the read when asked. */
function body(chunks: string[], failAfter: boolean): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  let i = 0;
  return new ReadableStream({
    pull(controller) {
      if (i < chunks.length) controller.enqueue(encoder.encode(chunks[i++]));
      else if (failAfter) controller.error(new Error('connection reset'));
      else controller.close();
    },
  });
}

function setup(script: Step[], options: { online?: boolean; refresh?: 'ok' | 'refused' } = {}) {
  const posts: Array<{ url: string; body: string; auth?: string; key?: string }> = [];
  const sleeps: number[] = [];
  let token = 'old';
  const fetchFn = vi.fn(async (url: string, init: RequestInit) => {
    const headers = init.headers as Record<string, string>;
    posts.push({ url, body: String(init.body), auth: headers.Authorization, key: headers['Idempotency-Key'] });
    const step = script.shift();
    if (!step || step === 'network') throw new TypeError('Failed to fetch');
    return new Response(step.chunks ? body(step.chunks, Boolean(step.failAfter)) : null, { status: step.status });
  });
  const client = new ApiClient({
    baseUrl: 'http://backend',
    isOnline: () => true,
    refreshRequest: async () => {
      if (options.refresh === 'refused') throw Object.assign(new Error('no'), { status: 401 });
      return { accessToken: 'new', refreshToken: 'r2' };
    },
  });
  client.setTokenProvider({
    getAccessToken: () => token,
    getRefreshToken: () => 'r',
    onTokenRefreshed: (access) => {
      token = access;
    },
    onAuthFailed: () => undefined,
  });
  const stream = createStreamTransport({
    fetch: fetchFn as unknown as typeof fetch,
    isOnline: () => options.online ?? true,
    sleep: async (ms) => {
      sleeps.push(ms);
    },
  });
  const run = () =>
    new Promise<{ events: unknown[]; error?: unknown; completed: boolean }>((resolve) => {
      const events: unknown[] = [];
      stream(client, '/chat/stream', { q: 1 }, (e) => events.push(e), (error) => resolve({ events, error, completed: false }), () =>
        resolve({ events, completed: true }),
      );
    });
  return { run, posts, sleeps, fetchFn, client, stream };
}

const text = (t: string) => `data: ${JSON.stringify({ content: t })}\n\n`;

describe('answer stream transport', () => {
  it('reads blocks across chunk borders and ends with the body', async () => {
    const { run } = setup([{ status: 200, chunks: ['data: {"content":"Hel', 'lo"}\n', '\ndata: [DONE]\n\n', 'data: {"content":"tail"}'] }]);
    const out = await run();
    expect(out).toEqual({ events: [{ content: 'Hello' }, '[DONE]'], completed: true });
  });

  it('sends its extra headers with every attempt', async () => {
    const { stream, client, posts } = setup([{ status: 503 }, { status: 200, chunks: [text('x')] }]);
    const seen: string[] = [];
    await new Promise<void>((resolve) =>
      stream(client, '/chat/stream', {}, () => undefined, () => resolve(), () => resolve(), { 'Idempotency-Key': 'msg-1' }),
    );
    seen.push(...posts.map((p) => p.key ?? ''));
    expect(seen).toEqual(['msg-1', 'msg-1']);
  });

  it('re-posts the same body after two 503s and gives one answer', async () => {
    const { run, posts, sleeps } = setup([{ status: 503 }, { status: 503 }, { status: 200, chunks: [text('one answer')] }]);
    const out = await run();
    expect(out.events).toEqual([{ content: 'one answer' }]);
    expect(posts.map((p) => p.body)).toEqual(['{"q":1}', '{"q":1}', '{"q":1}']);
    expect(sleeps).toEqual([STREAM_RETRY_DELAY_MS, STREAM_RETRY_DELAY_MS]);
  });

  it('gives up after five retries and reports the status', async () => {
    const { run, posts } = setup(Array(6).fill({ status: 502 }));
    const out = await run();
    expect(posts).toHaveLength(6);
    expect(String(out.error)).toContain('SSE /chat/stream: 502');
  });

  it.each([
    ['network errors', ['network', 'network', { status: 200, chunks: [text('ok')] }] as Step[], 3],
    ['a read failure before any content', [{ status: 200, chunks: [': ping\n\n'], failAfter: true }, { status: 200, chunks: [text('ok')] }] as Step[], 2],
  ])('retries %s', async (_name, script, count) => {
    const { run, posts } = setup(script);
    const out = await run();
    expect([out.events, out.completed, posts.length]).toEqual([[{ content: 'ok' }], true, count]);
  });

  it('reports a read failure after the first text instead of retrying', async () => {
    const { run, posts } = setup([{ status: 200, chunks: [text('partial')], failAfter: true }, { status: 200, chunks: [text('again')] }]);
    const out = await run();
    expect(out.events).toEqual([{ content: 'partial' }]);
    expect(out.error).toBeDefined();
    expect(posts).toHaveLength(1);
  });

  it('refreshes once on 401 and posts again with the new token', async () => {
    const { run, posts } = setup([{ status: 401 }, { status: 200, chunks: [text('fresh')] }]);
    const out = await run();
    expect(out.events).toEqual([{ content: 'fresh' }]);
    expect(posts.map((p) => p.auth)).toEqual(['Bearer old', 'Bearer new']);
  });

  it.each([
    ['a second 401', [{ status: 401 }, { status: 401 }] as Step[], 'ok' as const, 2],
    ['a refused refresh', [{ status: 401 }] as Step[], 'refused' as const, 1],
  ])('ends with the 401 error after %s', async (_name, script, refresh, count) => {
    const { run, posts } = setup(script, { refresh });
    const out = await run();
    expect(String(out.error)).toContain('SSE /chat/stream: 401');
    expect(posts).toHaveLength(count);
  });

  it('reports other statuses without retrying', async () => {
    const { run, posts } = setup([{ status: 500 }]);
    expect(String((await run()).error)).toBe('ApiError: SSE /chat/stream: 500');
    expect(posts).toHaveLength(1);
  });

  it('sends nothing while offline', async () => {
    const { run, fetchFn } = setup([], { online: false });
    expect(String((await run()).error)).toContain('No internet connection');
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it('stays silent once cancelled', async () => {
    const { stream, client } = setup([{ status: 503 }, { status: 200, chunks: [text('late')] }]);
    const calls: string[] = [];
    const handle = stream(client, '/chat/stream', {}, () => calls.push('event'), () => calls.push('error'), () => calls.push('complete'));
    handle.cancel();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual([]);
  });
});
