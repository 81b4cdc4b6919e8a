import { describe, expect, it } from 'vitest';
import { checkHealth } from './health';

const respond = (status: number, body: unknown) => async () =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

describe('checkHealth', () => {
  it.each([
    ['a healthy backend', respond(200, { ok: true, version: '1.0.30' }), { kind: 'ok', version: '1.0.30' }],
    ['an error status', respond(503, { message: 'down' }), { kind: 'unreachable', detail: 'HTTP 503' }],
    ['a backend that is not ready', respond(200, { ok: false }), { kind: 'unreachable', detail: 'not ready' }],
    [
      'a network failure',
      async () => {
        throw new TypeError('Failed to fetch');
      },
      { kind: 'unreachable', detail: 'Failed to fetch' },
    ],
  ])('reports %s', async (_name, fetcher, expected) => {
    expect(await checkHealth('http://backend.test', fetcher as typeof fetch)).toEqual(expected);
  });
});
