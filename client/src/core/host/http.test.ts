import { afterEach, describe, expect, it } from 'vitest';
import { setHostBridgeForTesting } from './commands';
import { hostFetch } from './http';
import { createFakeBridge } from './testing/fakeBridge';

const b64 = (text: string) => Buffer.from(text).toString('base64');

function bridgeServing(status: number, chunks: string[], headers: [string, string][] = [['content-type', 'application/json']]) {
  const bridge = createFakeBridge({
    'plugin:http|fetch': () => 11,
    'plugin:http|fetch_send': () => ({ status, statusText: 'OK', url: 'http://api.test/x', headers, rid: 12 }),
    'plugin:http|fetch_read_body': () => {
      const next = chunks.shift();
      return next === undefined ? { data: '', done: true } : { data: b64(next), done: chunks.length === 0 };
    },
    'plugin:http|fetch_cancel': () => undefined,
    'plugin:http|fetch_cancel_body': () => undefined,
  });
  setHostBridgeForTesting(bridge);
  return bridge;
}

describe('fetch through the host', () => {
  afterEach(() => setHostBridgeForTesting(undefined));

  it('sends method, headers and body bytes, and streams the body back', async () => {
    const bridge = bridgeServing(200, ['{"a":', '1}']);
    const response = await hostFetch('http://api.test/x', {
      method: 'post',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer T' },
      body: '{"q":1}',
    });
    expect(response.status).toBe(200);
    expect(response.headers.get('content-type')).toBe('application/json');
    await expect(response.json()).resolves.toEqual({ a: 1 });
    const sent = bridge.calls[0].args as { clientConfig: { method: string; url: string; headers: [string, string][]; data: number[] } };
    expect(sent.clientConfig.method).toBe('POST');
    expect(sent.clientConfig.url).toBe('http://api.test/x');
    expect(Object.fromEntries(sent.clientConfig.headers)).toEqual({ 'content-type': 'application/json', authorization: 'Bearer T' });
    expect(Buffer.from(sent.clientConfig.data).toString()).toBe('{"q":1}');
    expect(bridge.calls.map((c) => c.command)).toEqual([
      'plugin:http|fetch',
      'plugin:http|fetch_send',
      'plugin:http|fetch_read_body',
      'plugin:http|fetch_read_body',
    ]);
  });

  it('reads no body for 204', async () => {
    const bridge = bridgeServing(204, ['ignored']);
    const response = await hostFetch('http://api.test/x');
    expect(response.status).toBe(204);
    expect(response.body).toBeNull();
    expect(bridge.calls.some((c) => c.command === 'plugin:http|fetch_read_body')).toBe(false);
  });

  it('passes the host error text through unchanged', async () => {
    setHostBridgeForTesting(
      createFakeBridge({
        'plugin:http|fetch': () => {
          throw 'url not allowed on the configured scope: https://elsewhere.test/';
        },
      }),
    );
    await expect(hostFetch('https://elsewhere.test/')).rejects.toBe('url not allowed on the configured scope: https://elsewhere.test/');
  });

  it('cancels the request when its signal aborts', async () => {
    let release!: () => void;
    const bridge = createFakeBridge({
      'plugin:http|fetch': () => 5,
      'plugin:http|fetch_send': () => new Promise((resolve) => (release = () => resolve({ status: 200, rid: 6 }))),
      'plugin:http|fetch_cancel': () => undefined,
    });
    setHostBridgeForTesting(bridge);
    const controller = new AbortController();
    const pending = hostFetch('http://api.test/slow', { signal: controller.signal });
    await new Promise((resolve) => setTimeout(resolve, 0));
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: 'AbortError', message: 'Request cancelled' });
    expect(bridge.calls.some((c) => c.command === 'plugin:http|fetch_cancel' && (c.args as { rid: number }).rid === 5)).toBe(true);
    release();
  });
});
