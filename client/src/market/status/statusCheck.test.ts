import { describe, expect, it, vi } from 'vitest';
import { fetchStatusGroup } from './fetchStatus';
import { checkedAge, hasIssues, overallState, readStatusReply, serviceTotals, type GroupCheck } from './statusCheck';

const ok = (okCount: number, total: number): GroupCheck => ({ state: 'ok', reply: { ok: okCount, total, services: [] } });

describe('status replies', () => {
  it.each([
    ['a full reply', { ok: 1, total: 2, services: [{ name: 'Quotes', path: '/q', ok: true, error: null, latencyMs: 12.5 }, { path: '/n', ok: 'yes', error: 'down' }] }, {
      ok: 1,
      total: 2,
      services: [
        { name: 'Quotes', path: '/q', ok: true, error: null, latencyMs: 12.5 },
        { name: '/n', path: '/n', ok: false, error: 'down', latencyMs: null },
      ],
    }],
    ['more healthy than total', { ok: 9, total: 4 }, { ok: 4, total: 4, services: [] }],
    ['numeric texts and negatives', { ok: '2', total: '3', services: 'none' }, { ok: 2, total: 3, services: [] }],
    ['not an object', 'oops', { ok: 0, total: 0, services: [] }],
    ['negative counts', { ok: -1, total: -5 }, { ok: 0, total: 0, services: [] }],
  ])('reads %s', (_name, body, expected) => {
    expect(readStatusReply(body)).toEqual(expected);
  });
});

describe('overall state', () => {
  it.each<[string, GroupCheck[], string]>([
    ['pending while any group is', [ok(1, 1), { state: 'pending' }, { state: 'error', message: 'x' }], 'pending'],
    ['degraded when a group failed', [ok(1, 1), { state: 'error', message: 'HTTP 503' }], 'degraded'],
    ['degraded with an issue', [ok(3, 4), ok(2, 2)], 'degraded'],
    ['ok when every service is healthy', [ok(3, 3), ok(0, 0)], 'ok'],
  ])('%s', (_name, checks, state) => {
    expect(overallState(checks)).toBe(state);
  });

  it('sums only answered groups and flags issues', () => {
    expect(serviceTotals([ok(3, 4), { state: 'error', message: 'x' }, ok(2, 2)])).toEqual({ ok: 5, total: 6 });
    expect(hasIssues(ok(3, 4))).toBe(true);
    expect(hasIssues(ok(4, 4))).toBe(false);
    expect(hasIssues({ state: 'error', message: 'x' })).toBe(false);
  });
});

describe('checked age', () => {
  const at = Date.UTC(2026, 11, 15, 15, 0, 0);
  it.each([
    [0, { unit: 's', n: 1 }],
    [4_600, { unit: 's', n: 5 }],
    [59_400, { unit: 's', n: 59 }],
    [60_000, { unit: 'm', n: 1 }],
    [3_599_000, { unit: 'm', n: 60 }],
    [3_600_000, { unit: 'time', at }],
  ])('%i ms later', (later, expected) => {
    expect(checkedAge(at, at + later)).toEqual(expected);
  });
});

describe('status request', () => {
  it('sends no header, names a failing status and gives up after the time-out', async () => {
    const seen: Array<RequestInit | undefined> = [];
    const fetcher = vi.fn(async (_url: string, init?: RequestInit) => {
      seen.push(init);
      return new Response('{}', { status: 503 });
    });
    await expect(fetchStatusGroup('macro', fetcher)).rejects.toThrow('HTTP 503');
    expect(fetcher.mock.calls[0][0]).toMatch(/\/status\/macro$/);
    expect(seen[0]?.headers).toBeUndefined();

    const stalled = (_url: string, init?: RequestInit) =>
      new Promise<Response>((_, reject) => init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
    await expect(fetchStatusGroup('markets', stalled, 20)).rejects.toThrow('Timed out after 12 s');
  });
});
