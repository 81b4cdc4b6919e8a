import { describe, expect, it, vi } from 'vitest';
import { ApiClient, OFFLINE_MESSAGE, type TokenProvider } from './ApiClient';
import { ApiError } from './ApiError';

interface Call {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: unknown;
}

type Answer = Response | Error | ((call: Call) => Response | Error);

function json(status: number, body?: unknown): Response {
  return new Response(body === undefined ? null : JSON.stringify(body), { status });
}

/** A backend double that answers each request from a queue per path, recording every call. */
function backend(answers: Record<string, Answer[]>, fallback: Answer = json(200, {})) {
  const calls: Call[] = [];
  const fetcher = vi.fn(async (url: string, init?: RequestInit) => {
    const call: Call = {
      url,
      method: init?.method ?? 'GET',
      headers: { ...(init?.headers as Record<string, string>) },
      body: init?.body,
    };
    calls.push(call);
    const path = url.replace('http://api.test', '');
    const queue = answers[path];
    let answer = queue && queue.length > 0 ? queue.shift()! : fallback;
    if (typeof answer === 'function') answer = answer(call);
    if (answer instanceof Error) throw answer;
    return answer;
  });
  return { calls, fetcher };
}

function setup(options: {
  answers?: Record<string, Answer[]>;
  fallback?: Answer;
  online?: () => boolean;
  refresh?: (token: string) => Promise<{ accessToken: string; refreshToken: string }>;
  tokens?: { access?: string; refresh?: string };
  retries?: boolean;
  now?: () => number;
}) {
  const { calls, fetcher } = backend(options.answers ?? {}, options.fallback);
  const tokens = { access: options.tokens?.access ?? 'A1', refresh: options.tokens?.refresh ?? 'R1' };
  const refreshRequest = vi.fn(options.refresh ?? (async () => ({ accessToken: 'A2', refreshToken: 'R2' })));
  const sleep = vi.fn(async () => undefined);
  const client = new ApiClient({
    baseUrl: 'http://api.test',
    refreshRequest,
    isOnline: options.online ?? (() => true),
    fetcher: () => fetcher,
    uploadFetcher: () => fetcher,
    retriesNetworkFailures: () => options.retries ?? true,
    sleep,
    now: options.now,
  });
  const provider: TokenProvider = {
    getAccessToken: () => tokens.access,
    getRefreshToken: () => tokens.refresh,
    onTokenRefreshed: vi.fn((access: string, refresh: string) => {
      tokens.access = access;
      tokens.refresh = refresh;
    }),
    onAuthFailed: vi.fn(),
  };
  client.setTokenProvider(provider);
  return { client, calls, fetcher, refreshRequest, provider, sleep, tokens };
}

describe('ApiClient requests', () => {
  it('joins the path to the base URL and sends the JSON headers with the bearer token', async () => {
    const { client, calls } = setup({ answers: { '/watchlists/default?x=1': [json(200, { ok: 1 })] } });
    await expect(client.get('/watchlists/default?x=1')).resolves.toEqual({ ok: 1 });
    expect(calls[0]).toMatchObject({
      url: 'http://api.test/watchlists/default?x=1',
      method: 'GET',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer A1' },
      body: undefined,
    });
  });

  it('sends no Authorization header without a token', async () => {
    const { client, calls } = setup({ tokens: { access: '' } });
    await client.get('/x');
    expect(calls[0].headers).toEqual({ 'Content-Type': 'application/json' });
  });

  it.each([
    [0, undefined],
    [false, undefined],
    ['', undefined],
    [null, undefined],
    [{}, '{}'],
    [{ a: 1 }, '{"a":1}'],
    [7, '7'],
  ])('post with body %j sends %j', async (body, sent) => {
    const { client, calls } = setup({});
    await client.post('/p', body);
    expect(calls[0].body).toBe(sent);
  });

  it('delete returns nothing without a body option even when the server sends JSON', async () => {
    const { client, calls } = setup({ answers: { '/d': [json(200, { deleted: 1 })] } });
    await expect(client.delete('/d')).resolves.toBeUndefined();
    expect(calls[0].body).toBeUndefined();
  });

  it.each([
    ['a JSON answer', json(200, { deleted: 2 }), { deleted: 2 }],
    ['204', new Response(null, { status: 204 }), undefined],
    ['an empty answer', new Response('', { status: 200 }), undefined],
    ['a text answer', new Response('done', { status: 200 }), undefined],
  ])('delete with a body option and %s', async (_name, answer, expected) => {
    const { client, calls } = setup({ answers: { '/d': [answer] } });
    await expect(client.delete('/d', { body: { ids: [1] } })).resolves.toEqual(expected);
    expect(calls[0].body).toBe('{"ids":[1]}');
  });

  it('fails with ApiError carrying method, path and status', async () => {
    const { client } = setup({ answers: { '/watchlists/default': [json(404, { message: 'nope' })] } });
    const error = await client.get('/watchlists/default').catch((e) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'ApiError', status: 404, path: '/watchlists/default', message: 'GET /watchlists/default: 404' });
  });

  it('fails with the parse error when a success body is not JSON', async () => {
    const { client } = setup({ answers: { '/x': [new Response('<html>', { status: 200 })] } });
    await expect(client.get('/x')).rejects.toBeInstanceOf(SyntaxError);
  });
});

describe('offline and network retries', () => {
  it('sends nothing and starts no retry timer while offline', async () => {
    const { client, fetcher, sleep } = setup({ online: () => false });
    await expect(client.post('/x', { a: 1 })).rejects.toThrow(OFFLINE_MESSAGE);
    await expect(client.upload('/u', new FormData())).rejects.toThrow(OFFLINE_MESSAGE);
    expect(fetcher).not.toHaveBeenCalled();
    expect(sleep).not.toHaveBeenCalled();
  });

  it('retries network-level failures twice, after 500 and 1000 ms', async () => {
    const { client, fetcher, sleep } = setup({
      answers: { '/x': [new TypeError('Failed to fetch'), new TypeError('Failed to fetch'), json(200, { ok: true })] },
    });
    await expect(client.get('/x')).resolves.toEqual({ ok: true });
    expect(fetcher).toHaveBeenCalledTimes(3);
    expect(sleep.mock.calls).toEqual([[500], [1000]]);
  });

  it('raises the last network error after three attempts', async () => {
    const { client, fetcher } = setup({ fallback: new TypeError('Failed to fetch') });
    await expect(client.get('/x')).rejects.toThrow('Failed to fetch');
    expect(fetcher).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['a 503 answer', json(503)],
    ['an abort', Object.assign(new Error('aborted'), { name: 'AbortError' })],
    ['another error', new Error('boom')],
  ])('does not retry %s', async (_name, answer) => {
    const { client, fetcher } = setup({ answers: { '/x': [answer] } });
    await expect(client.get('/x')).rejects.toBeDefined();
    expect(fetcher).toHaveBeenCalledTimes(1);
  });

  it('does not retry through the host, whose failures are plain texts', async () => {
    const { client, fetcher } = setup({ retries: false, fallback: new TypeError('error sending request for url') });
    await expect(client.get('/x')).rejects.toThrow('error sending request');
    expect(fetcher).toHaveBeenCalledTimes(1);
  });
});

describe('token refresh', () => {
  it('refreshes once for concurrent 401s and repeats both calls with the new token', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const unauthorizedUntilRefresh = (call: Call) => (call.headers.Authorization === 'Bearer A2' ? json(200, { ok: call.url }) : json(401));
    const { client, refreshRequest, calls } = setup({
      fallback: unauthorizedUntilRefresh,
      refresh: async () => {
        await gate;
        return { accessToken: 'A2', refreshToken: 'R2' };
      },
    });
    const both = Promise.all([client.get('/a'), client.get('/b')]);
    await vi.waitFor(() => expect(refreshRequest).toHaveBeenCalledTimes(1));
    release();
    await expect(both).resolves.toEqual([{ ok: 'http://api.test/a' }, { ok: 'http://api.test/b' }]);
    expect(refreshRequest).toHaveBeenCalledTimes(1);
    expect(refreshRequest).toHaveBeenCalledWith('R1');
    expect(calls.filter((c) => c.headers.Authorization === 'Bearer A2')).toHaveLength(2);
  });

  it('sends the delete body again on the repeat', async () => {
    const { client, calls } = setup({ answers: { '/d': [json(401), json(200, {})] } });
    await client.delete('/d', { body: { id: 1 } });
    expect(calls.map((c) => c.body)).toEqual(['{"id":1}', '{"id":1}']);
  });

  it('signs out and fails with 401 when the backend refuses the refresh', async () => {
    const { client, provider } = setup({
      answers: { '/x': [json(401)] },
      refresh: async () => Promise.reject(Object.assign(new Error('Request failed: 401'), { status: 401 })),
    });
    await expect(client.get('/x')).rejects.toMatchObject({ name: 'ApiError', status: 401 });
    expect(provider.onAuthFailed).toHaveBeenCalledTimes(1);
  });

  it('signs out when there is no refresh token', async () => {
    const { client, provider, refreshRequest } = setup({ answers: { '/x': [json(401)] }, tokens: { refresh: '' } });
    await expect(client.get('/x')).rejects.toMatchObject({ status: 401 });
    expect(refreshRequest).not.toHaveBeenCalled();
    expect(provider.onAuthFailed).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a server error', Object.assign(new Error('Request failed: 502'), { status: 502 })],
    ['a time-out', Object.assign(new Error('The request timed out'), { name: 'TimeoutError' })],
    ['a network failure', new TypeError('Failed to fetch')],
  ])('keeps the session when the refresh fails with %s, and tries again on the next 401', async (_name, failure) => {
    let attempts = 0;
    const { client, provider, refreshRequest } = setup({
      fallback: (call) => (call.headers.Authorization === 'Bearer A2' ? json(200, { ok: true }) : json(401)),
      refresh: async () => {
        attempts += 1;
        if (attempts === 1) throw failure;
        return { accessToken: 'A2', refreshToken: 'R2' };
      },
    });
    await expect(client.get('/x')).rejects.toBe(failure);
    expect(provider.onAuthFailed).not.toHaveBeenCalled();
    await expect(client.get('/x')).resolves.toEqual({ ok: true });
    expect(refreshRequest).toHaveBeenCalledTimes(2);
  });

  it('retries an upload after a refresh without Content-Type and passes the server message on failure', async () => {
    const { client, calls } = setup({
      answers: { '/attachments/upload': [json(401), json(413, { message: 'File too large' })] },
    });
    const progress: [number, number][] = [];
    const error = await client
      .upload('/attachments/upload', new FormData(), { onProgress: (d, t) => progress.push([d, t]) })
      .catch((e: unknown) => e as Error);
    expect((error as Error).message).toBe('POST /attachments/upload: 413 File too large');
    expect(calls.map((c) => c.headers['Content-Type'])).toEqual([undefined, undefined]);
    expect(calls[1].headers.Authorization).toBe('Bearer A2');
    expect(progress).toEqual([
      [0, 1],
      [1, 1],
    ]);
  });
});

describe('upload progress', () => {
  it('reports the bytes sent while the body leaves, then 1 once the answer came', async () => {
    const progress: [number, number][] = [];
    const client = new ApiClient({
      baseUrl: 'http://api.test',
      refreshRequest: async () => ({ accessToken: 'A', refreshToken: 'R' }),
      isOnline: () => true,
      uploadFetcher: () => async (_url, init) => {
        init.onUploadProgress?.(0, 400);
        init.onUploadProgress?.(100, 400);
        init.onUploadProgress?.(400, 400);
        progress.push([-1, -1]); // the answer arrives here
        return json(200, { id: 'a1' });
      },
    });
    await expect(client.upload('/attachments/upload', new FormData(), { onProgress: (d, t) => progress.push([d, t]) })).resolves.toEqual({ id: 'a1' });
    expect(progress).toEqual([
      [0, 1],
      [0, 400],
      [100, 400],
      [-1, -1],
      [1, 1],
    ]);
  });
});

describe('authentication failure guard', () => {
  it('blocks exactly one path for 30 s after three 401s that survive a refresh', async () => {
    let now = 1_000_000;
    const { client, fetcher } = setup({
      answers: { '/watchlists/all': [json(200, [])] },
      fallback: json(401),
      now: () => now,
    });
    for (let i = 0; i < 3; i += 1) await expect(client.get('/watchlists/default')).rejects.toMatchObject({ status: 401 });
    const sent = fetcher.mock.calls.length;
    await expect(client.get('/watchlists/default')).rejects.toMatchObject({ status: 401, path: '/watchlists/default' });
    expect(fetcher.mock.calls.length).toBe(sent);
    await expect(client.get('/watchlists/all')).resolves.toEqual([]);

    now += 29_999;
    await expect(client.get('/watchlists/default')).rejects.toMatchObject({ status: 401 });
    expect(fetcher.mock.calls.length).toBe(sent + 1);
    now += 1;
    await expect(client.get('/watchlists/default')).rejects.toMatchObject({ status: 401 });
    expect(fetcher.mock.calls.length).toBe(sent + 3);
  });

  it('needs three new failures after a success clears the count', async () => {
    const answers: Answer[] = [json(401), json(401), json(401), json(401), json(200, {})];
    const { client, fetcher } = setup({ answers: { '/p': answers }, fallback: json(401) });
    await client.get('/p').catch(() => undefined);
    await client.get('/p').catch(() => undefined);
    await client.get('/p');
    expect(client.guard.failureCount('/p')).toBe(0);
    await client.get('/p').catch(() => undefined);
    await client.get('/p').catch(() => undefined);
    expect(client.guard.isBlocked('/p')).toBe(false);
    await client.get('/p').catch(() => undefined);
    const before = fetcher.mock.calls.length;
    await expect(client.get('/p')).rejects.toMatchObject({ status: 401 });
    expect(fetcher.mock.calls.length).toBe(before);
  });

  it('is cleared for a new session', async () => {
    const { client } = setup({ fallback: json(401) });
    for (let i = 0; i < 3; i += 1) await client.get('/p').catch(() => undefined);
    expect(client.guard.isBlocked('/p')).toBe(true);
    client.resetAuthGuard();
    expect(client.guard.isBlocked('/p')).toBe(false);
  });
});

describe('streaming seam', () => {
  it('reports that streaming is unavailable until a reader is installed', () => {
    const { client } = setup({});
    const onError = vi.fn();
    client.streamSSE('/chat/stream', {}, () => undefined, onError).cancel();
    expect(onError).toHaveBeenCalledWith(expect.any(Error));
    const impl = vi.fn(() => ({ cancel: () => undefined }));
    client.setStreamImplementation(impl);
    client.streamSSE('/chat/stream', { q: 1 }, () => undefined);
    expect(impl).toHaveBeenCalledWith(client, '/chat/stream', { q: 1 }, expect.any(Function), undefined, undefined);
  });
});
