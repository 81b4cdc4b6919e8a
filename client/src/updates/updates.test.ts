import { describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../core/persistence/storage';
import type { DownloadEvent, HostRelease } from '../core/host/commands';
import { configPath, createRemoteConfigStore } from './createRemoteConfigStore';
import { createUpdateStore, type UpdateDeps } from './createUpdateStore';
import { classifyDeepLink } from './deepLinks';
import { runUpdateAction } from './UpdateDialog';

const release: HostRelease = { rid: 7, version: '1.0.31', body: 'Faster charts' };

function updates(overrides: Partial<UpdateDeps> = {}) {
  const order: string[] = [];
  const deps: UpdateDeps = {
    enabled: () => true,
    check: vi.fn(async () => release),
    install: vi.fn(async () => undefined),
    restart: vi.fn(async () => void order.push('restart')),
    beforeRestart: vi.fn(async () => void order.push('flush')),
    report: vi.fn(),
    ...overrides,
  };
  return { store: createUpdateStore(deps), deps, order };
}

describe('update store', () => {
  it('lets "Update Now" during the automatic check wait for it and then update in place', async () => {
    let finishCheck!: (release: HostRelease | null) => void;
    const check = vi.fn(() => new Promise<HostRelease | null>((resolve) => (finishCheck = resolve)));
    const { store, deps } = updates({ check });
    void store.getState().checkForUpdates(); // the automatic check, 3 s after sign-in
    const open = vi.fn(async () => true);
    const action = runUpdateAction('https://vexa.test/download', store, open);
    await vi.waitFor(() => expect(finishCheck).toBeDefined());
    finishCheck(release);
    await expect(action).resolves.toBe(true);
    expect(check).toHaveBeenCalledTimes(1);
    expect(open).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(deps.install).toHaveBeenCalledWith(7, expect.any(Function)));
  });

  it('stays idle outside the host', async () => {
    const { store, deps } = updates({ enabled: () => false });
    await store.getState().checkForUpdates();
    expect(store.getState()).toMatchObject({ status: 'idle', error: null });
    expect(deps.check).not.toHaveBeenCalled();
  });

  it('offers a release and installs it with progress, flushing saves before the restart', async () => {
    const seen: number[] = [];
    const install = vi.fn(async (_rid: number, onEvent: (e: DownloadEvent) => void) => {
      onEvent({ event: 'Started', data: { contentLength: 200 } });
      onEvent({ event: 'Progress', data: { chunkLength: 50 } });
      seen.push(store.getState().downloadProgress);
      onEvent({ event: 'Progress', data: { chunkLength: 150 } });
      seen.push(store.getState().downloadProgress);
      onEvent({ event: 'Finished' });
    });
    const { store, order } = updates({ install });
    await store.getState().checkForUpdates();
    expect(store.getState()).toMatchObject({ status: 'available', availableVersion: '1.0.31', releaseNotes: 'Faster charts' });
    await store.getState().downloadAndInstall();
    expect(install).toHaveBeenCalledWith(7, expect.any(Function));
    expect(seen).toEqual([25, 100]);
    expect(store.getState()).toMatchObject({ status: 'ready', downloadProgress: 100 });
    expect(order).toEqual(['flush', 'restart']);
  });

  it('shows 0 % for a release without a length until it finishes', async () => {
    const seen: number[] = [];
    const install = vi.fn(async (_rid: number, onEvent: (e: DownloadEvent) => void) => {
      onEvent({ event: 'Started', data: { contentLength: null } });
      onEvent({ event: 'Progress', data: { chunkLength: 5000 } });
      seen.push(store.getState().downloadProgress);
      onEvent({ event: 'Finished' });
    });
    const { store, deps } = updates({ install });
    await store.getState().downloadAndInstall();
    expect(seen).toEqual([0]);
    expect(deps.restart).toHaveBeenCalled();
  });

  it('ignores a menu check while a download runs', async () => {
    let finish!: () => void;
    const install = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { store, deps } = updates({ install });
    await store.getState().checkForUpdates();
    const installing = store.getState().downloadAndInstall();
    await vi.waitFor(() => expect(install).toHaveBeenCalled());
    await store.getState().checkForUpdates();
    expect(deps.check).toHaveBeenCalledTimes(1);
    expect(store.getState().status).toBe('downloading');
    finish();
    await installing;
  });

  it.each([
    ['error sending request for url (http://127.0.0.1:3001/updater/latest)', false],
    ['operation timed out', false],
    ['signature verification failed', true],
  ])('a check failing with "%s" is reported: %s', async (text, reported) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { store, deps } = updates({ check: vi.fn(async () => Promise.reject(text)) });
    await store.getState().checkForUpdates();
    expect(store.getState()).toMatchObject({ status: 'idle', error: text });
    expect((deps.report as ReturnType<typeof vi.fn>).mock.calls.length > 0).toBe(reported);
    expect(error).toHaveBeenCalled();
  });

  it('always reports a failed install and returns to idle', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { store, deps } = updates({ install: vi.fn(async () => Promise.reject(new Error('network error'))) });
    await store.getState().checkForUpdates();
    await store.getState().downloadAndInstall();
    expect(store.getState()).toMatchObject({ status: 'idle', error: 'network error' });
    expect(deps.report).toHaveBeenCalledWith(expect.any(Error), { feature: 'updater', operation: 'download_and_install' });
    expect(deps.restart).not.toHaveBeenCalled();
  });
});

function config(answer: unknown, storage = memoryArea()) {
  const requests: [string, string][] = [];
  const store = createRemoteConfigStore({
    request: vi.fn(async (path: string, method: 'GET' | 'POST') => {
      requests.push([method, path]);
      return new Response(JSON.stringify(answer), { status: path.startsWith('/app/config') ? 200 : 204 });
    }),
    query: async () => ({ platform: 'linux', version: '1.0.30', locale: 'es' }),
    storage: () => storage,
  });
  return { store, requests, storage };
}

describe('remote configuration', () => {
  const announcement = { id: 'a1', mode: 'once_forever', title: 'Hi' };

  it('asks with the query parameters in order and shares one request between callers', async () => {
    const { store, requests } = config({ versionStatus: 'outdated', announcement });
    await Promise.all([store.getState().fetchConfig(), store.getState().fetchConfig()]);
    expect(requests).toEqual([['GET', '/app/config?app=vexa_terminal&platform=linux&version=1.0.30&locale=es']]);
    expect(store.getState()).toMatchObject({ versionStatus: 'outdated', announcement, fetched: true });
    expect(configPath({ platform: 'macos', version: '0.0.0', locale: 'en' })).toBe('/app/config?app=vexa_terminal&platform=macos&version=0.0.0&locale=en');
  });

  it('never shows a "once_forever" announcement again and tells the backend once', async () => {
    const { store, requests, storage } = config({ announcement });
    await store.getState().fetchConfig();
    store.getState().dismissAnnouncement('a1', 'once_forever');
    expect(store.getState().announcement).toBeNull();
    expect(storage.data.get('vexa:dismissedAnnouncements')).toBe('["a1"]');
    expect(requests.filter(([m]) => m === 'POST')).toEqual([['POST', '/app/announcement/a1/dismiss']]);
    const next = config({ announcement }, storage);
    await next.store.getState().fetchConfig();
    expect(next.store.getState().announcement).toBeNull();
  });

  it('stores only "once_forever" ids: an earlier "once per run" dismissal comes back after a restart', async () => {
    const storage = memoryArea({ 'vexa:dismissedAnnouncements': '["old"]' });
    const { store } = config({ announcement: { ...announcement, id: 'run', mode: 'once_per_run' } }, storage);
    await store.getState().fetchConfig();
    store.getState().dismissAnnouncement('run', 'once_per_run');
    store.getState().dismissAnnouncement('a1', 'once_forever');
    expect(JSON.parse(storage.data.get('vexa:dismissedAnnouncements')!)).toEqual(['old', 'a1']);
    const restarted = config({ announcement: { ...announcement, id: 'run', mode: 'once_per_run' } }, storage);
    await restarted.store.getState().fetchConfig();
    expect(restarted.store.getState().announcement?.id).toBe('run');
  });

  it.each([
    ['every_open', false],
    ['once_per_run', true],
  ])('an announcement dismissed with mode %s stays hidden for the run: %s, and is back after a restart', async (mode, hiddenForRun) => {
    const storage = memoryArea();
    const { store, requests } = config({ announcement: { ...announcement, mode } }, storage);
    await store.getState().fetchConfig();
    store.getState().dismissAnnouncement('a1', mode);
    expect(store.getState().announcement).toBeNull();
    expect(requests.some(([m]) => m === 'POST')).toBe(false);
    await store.getState().fetchConfig();
    expect(store.getState().announcement === null).toBe(hiddenForRun);
    const restarted = config({ announcement: { ...announcement, mode } }, storage);
    await restarted.store.getState().fetchConfig();
    expect(restarted.store.getState().announcement).not.toBeNull();
  });

  it('stores the failure text and shows nothing', async () => {
    const store = createRemoteConfigStore({
      request: async () => new Response('{}', { status: 503 }),
      query: async () => ({ platform: 'linux', version: '1.0.30', locale: 'en' }),
      storage: () => memoryArea({ 'vexa:dismissedAnnouncements': '{"not":"a list"}' }),
    });
    await store.getState().fetchConfig();
    expect(store.getState()).toMatchObject({ error: 'GET /app/config: 503', announcement: null, forceUpdate: null });
  });

  it('ignores an answer that arrives after a reset', async () => {
    let answer!: (r: Response) => void;
    const store = createRemoteConfigStore({
      request: () => new Promise<Response>((resolve) => (answer = resolve)),
      query: async () => ({ platform: 'linux', version: '1.0.30', locale: 'en' }),
      storage: () => memoryArea(),
    });
    const pending = store.getState().fetchConfig();
    await vi.waitFor(() => expect(answer).toBeDefined());
    store.getState().reset();
    answer(new Response(JSON.stringify({ forceUpdate: { title: 'Update' } }), { status: 200 }));
    await pending;
    expect(store.getState().forceUpdate).toBeNull();
  });
});

describe('deep links', () => {
  it.each([
    ['vexa://attribution?token=abc', { kind: 'attribution', token: 'abc' }],
    ['vexa:////attribution?token=xyz', { kind: 'attribution', token: 'xyz' }],
    ['vexa://attribution', { kind: 'ignore' }],
    ['vexa://attribution?token=cmp_2024.q3~a:b-c', { kind: 'attribution', token: 'cmp_2024.q3~a:b-c' }],
    ['vexa://attribution?token=%3Cscript%3E', { kind: 'ignore' }],
    ['vexa://attribution?token=a%20b', { kind: 'ignore' }],
    [`vexa://attribution?token=${'x'.repeat(201)}`, { kind: 'ignore' }],
    ['vexa://brokerage/callback?status=ok', { kind: 'brokerage' }],
    ['vexa:////brokerage/callback', { kind: 'brokerage' }],
    ['vexa://settings', { kind: 'ignore' }],
    ['https://vexa.test/attribution?token=1', { kind: 'none' }],
    ['not a url', { kind: 'invalid' }],
  ])('%s', (url, expected) => {
    expect(classifyDeepLink(url)).toEqual(expected);
  });
});
