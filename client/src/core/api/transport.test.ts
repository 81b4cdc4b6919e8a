import { afterEach, describe, expect, it, vi } from 'vitest';
import { setHostBridgeForTesting } from '../host/commands';
import { createFakeBridge } from '../host/testing/fakeBridge';
import { resetTransportForTesting, selectFetcher, usingHostTransport, type Fetcher } from './transport';

function deferredLoader() {
  let settle!: { resolve: (m: { hostFetch: Fetcher }) => void; reject: (e: unknown) => void };
  const load = vi.fn(() => new Promise<{ hostFetch: Fetcher }>((resolve, reject) => (settle = { resolve, reject })));
  return { load, settle: () => settle };
}

describe('transport choice inside the host', () => {
  afterEach(() => {
    setHostBridgeForTesting(undefined);
    resetTransportForTesting();
    vi.unstubAllGlobals();
  });

  it('makes requests started while the host commands load wait for them instead of using the web stack', async () => {
    setHostBridgeForTesting(createFakeBridge());
    const webFetch = vi.fn(async () => new Response('web'));
    vi.stubGlobal('fetch', webFetch);
    const hostFetch = vi.fn(async () => new Response('host'));
    const { load, settle } = deferredLoader();

    const early = selectFetcher(load)('http://127.0.0.1:3001/a');
    const second = selectFetcher(load)('http://127.0.0.1:3001/b');
    expect(usingHostTransport()).toBe(true);
    settle().resolve({ hostFetch });
    expect(await (await early).text()).toBe('host');
    expect(await (await second).text()).toBe('host');
    expect(await (await selectFetcher(load)('http://127.0.0.1:3001/c')).text()).toBe('host');
    expect(load).toHaveBeenCalledTimes(1);
    expect(webFetch).not.toHaveBeenCalled();
  });

  it('falls back to the web stack for every request when the host commands cannot load', async () => {
    setHostBridgeForTesting(createFakeBridge());
    const webFetch = vi.fn(async () => new Response('web'));
    vi.stubGlobal('fetch', webFetch);
    const { load, settle } = deferredLoader();
    const early = selectFetcher(load)('http://127.0.0.1:3001/a');
    settle().reject(new Error('chunk failed'));
    expect(await (await early).text()).toBe('web');
    expect(await (await selectFetcher(load)('http://127.0.0.1:3001/b')).text()).toBe('web');
    expect(usingHostTransport()).toBe(false);
  });

  it('uses the web stack at once outside the host', async () => {
    setHostBridgeForTesting(null);
    const webFetch = vi.fn(async () => new Response('web'));
    vi.stubGlobal('fetch', webFetch);
    const { load } = deferredLoader();
    expect(await (await selectFetcher(load)('http://127.0.0.1:3001/a')).text()).toBe('web');
    expect(load).not.toHaveBeenCalled();
    expect(usingHostTransport()).toBe(false);
  });
});
