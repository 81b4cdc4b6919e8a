import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../persistence/storage';
import { createAnalytics, type AnalyticsAdapter } from './analytics';
import { createAttribution, resetAttributionForTesting, setPendingAttributionToken } from './attribution';
import { createErrorReporter, scrubUrls, shouldDropError } from './errorReporter';
import { cleanFirebaseParams, withAcquisition } from './firebaseParams';
import { createTracker, type BackendEvent } from './tracker';

describe('backend event batching', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends twenty events recorded within 10 s as one batch in recording order', async () => {
    const batches: BackendEvent[][] = [];
    const tracker = createTracker({ send: async (events) => void batches.push(events) });
    for (let i = 0; i < 20; i += 1) {
      tracker.record(`e${i}`, i % 2 ? { i } : undefined);
      await vi.advanceTimersByTimeAsync(400);
    }
    expect(batches).toEqual([]);
    await vi.advanceTimersByTimeAsync(2000);
    expect(batches).toHaveLength(1);
    expect(batches[0].map((e) => e.event)).toEqual(Array.from({ length: 20 }, (_, i) => `e${i}`));
    expect(batches[0][1]).toEqual({ event: 'e1', metadata: { i: 1 }, timestamp: expect.stringMatching(/^\d{4}-\d\d-\d\dT/) });
    expect('metadata' in batches[0][0]).toBe(false);
  });

  it('sends the buffer at once on unload and starts a new batch afterwards', async () => {
    const sends: [number, boolean][] = [];
    const tracker = createTracker({ send: async (events, keepalive) => void sends.push([events.length, keepalive]) });
    tracker.record('a');
    tracker.record('b');
    tracker.flushSync();
    expect(sends).toEqual([[2, true]]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sends).toHaveLength(1);
    tracker.record('c');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(sends).toEqual([[2, true], [1, false]]);
  });

  it('loses a failed batch without retrying', async () => {
    const send = vi.fn(async () => Promise.reject(new Error('down')));
    const tracker = createTracker({ send });
    tracker.record('a');
    await vi.advanceTimersByTimeAsync(20_000);
    expect(send).toHaveBeenCalledTimes(1);
    expect(tracker.pending()).toBe(0);
  });
});

describe('Firebase side', () => {
  it('cuts names to 40 and texts to 100 characters, writes objects as JSON and drops empties', () => {
    const long = 'x'.repeat(150);
    expect(cleanFirebaseParams({ [`n${'a'.repeat(50)}`]: 1, text: long, flag: false, obj: { a: 1 }, none: null, gone: undefined })).toEqual({
      [`n${'a'.repeat(39)}`]: 1,
      text: 'x'.repeat(100),
      flag: false,
      obj: '{"a":1}',
    });
  });

  it('adds acquisition fields to onboarding events, their own metadata winning', () => {
    const summary = { gclid: 'g', acquisitionSource: 'news', acquisitionMedium: null };
    expect(withAcquisition('onboarding_started', { gclid: 'own' }, summary)).toEqual({ gclid: 'own', utm_source: 'news' });
    expect(withAcquisition('app_open', undefined, summary)).toBeUndefined();
  });

  it('stays off while the settings are empty, and queues calls until a configured start finishes', async () => {
    const adapter: AnalyticsAdapter = {
      isSupported: vi.fn(async () => true),
      start: vi.fn(async () => undefined),
      logEvent: vi.fn(),
      setUserId: vi.fn(),
      setUserProperty: vi.fn(),
      appInstanceId: vi.fn(async () => 'inst'),
    };
    const off = createAnalytics({ configured: false, adapter });
    off.logEvent('app_open');
    await expect(off.start()).resolves.toBeNull();
    expect(adapter.start).not.toHaveBeenCalled();

    const on = createAnalytics({ configured: true, adapter });
    on.logEvent('app_open', { text: 'y'.repeat(120) });
    await Promise.all([on.start(), on.start()]);
    await vi.waitFor(() => expect(adapter.logEvent).toHaveBeenCalledWith('app_open', { text: 'y'.repeat(100) }));
    expect(adapter.start).toHaveBeenCalledTimes(1);
  });
});

describe('error reporting', () => {
  it.each([
    ['ApiError: GET /watchlists/default: 404', true],
    ['ApiError: POST /x: 449', true],
    ['ApiError: GET /watchlists/default: 500', false],
    ['Error: resource id 12 is invalid', true],
    ["ReferenceError: foo is not defined", true],
    ["Can't find variable: useMemo", true],
    ['error sending request for url (https://api)', true],
    ['TypeError: contentWindow is not available', true],
    ['TypeError: x is null', false],
  ])('%s dropped: %s', (message, dropped) => {
    expect(shouldDropError(message, [], 'vexa-app://app/index.html')).toBe(dropped);
  });

  it('drops errors from the chart widgets and from pages on the local machine', () => {
    expect(shouldDropError('boom', ['at f (https://s.example/embed-widget-advanced-chart.js:1:2)'], 'https://vexa.app/')).toBe(true);
    expect(shouldDropError('boom', [], 'http://127.0.0.1:3002/')).toBe(true);
    expect(shouldDropError('boom', [], 'http://localhost/')).toBe(true);
  });

  it('sends nothing before it was started, then scrubbed events with tags', async () => {
    const sent: unknown[] = [];
    const reporter = createErrorReporter();
    reporter.reportError(new Error('early'));
    expect(reporter.start({ dsn: '', environment: 'production', tags: {}, tracesSampleRate: 0.1 })).toBe(false);
    reporter.start({ dsn: 'https://ingest.test/1', environment: 'production', tags: { distribution_channel: 'direct' }, tracesSampleRate: 0.1 }, async (event) => void sent.push(event));
    reporter.reportError(new Error('failed https://api.test/auth/google/poll?session=secret#x'), { boundary: 'root' }, 'vexa-app://app/index.html#auth-callback?accessToken=T');
    expect(sent).toEqual([
      expect.objectContaining({
        message: 'Error: failed https://api.test/auth/google/poll',
        pageUrl: 'vexa-app://app/index.html',
        tags: { distribution_channel: 'direct', boundary: 'root' },
        environment: 'production',
      }),
    ]);
  });

  it('strips query strings and fragments from every address', () => {
    expect(scrubUrls('see https://a.test/x?token=1 and http://b.test/#frag')).toBe('see https://a.test/x and http://b.test/');
  });
});

describe('attribution claim', () => {
  afterEach(() => resetAttributionForTesting());

  function setup(options: { os?: 'macos' | 'windows' | null; token?: string | null; status?: number }) {
    const storage = memoryArea();
    const post = vi.fn(async () => new Response(JSON.stringify({ gclid: 'g1' }), { status: options.status ?? 200 }));
    const attribution = createAttribution({
      storage: () => storage,
      accessToken: () => (options.token === undefined ? 'A1' : options.token),
      os: () => (options.os === undefined ? 'macos' : options.os),
      fingerprint: async (os) => ({ os, locale: 'en-US', timezone: 'UTC', screen: '1440x900', appVersion: '1.0.30', distribution: 'mac_dmg' }),
      post,
      now: () => 42,
    });
    return { storage, post, attribution };
  }

  it('claims once with the pending token and stores the summary', async () => {
    const { storage, post, attribution } = setup({});
    setPendingAttributionToken('tok', storage);
    await expect(attribution.claimAttribution()).resolves.toBe('claimed');
    expect(post).toHaveBeenCalledWith('/attribution/claim', expect.objectContaining({ token: 'tok', fingerprint: expect.objectContaining({ os: 'macos' }) }), 'A1');
    expect(storage.data.get('vexa:attribution-summary-v1')).toBe('{"gclid":"g1"}');
    expect(storage.data.get('vexa:attribution-claimed-v1')).toBe('42');
    expect(storage.data.has('vexa:attribution-pending-token')).toBe(false);
    await expect(attribution.claimAttribution()).resolves.toBe('skipped');
    expect(post).toHaveBeenCalledTimes(1);
  });

  it('keeps the pending token when the claim fails', async () => {
    const { storage, attribution } = setup({ status: 503 });
    setPendingAttributionToken('tok', storage);
    await expect(attribution.claimAttribution()).resolves.toBe('failed');
    expect(storage.data.get('vexa:attribution-pending-token')).toBe('tok');
    expect(storage.data.has('vexa:attribution-claimed-v1')).toBe(false);
  });

  it('sends nothing without a session and keeps the token', async () => {
    const { storage, post, attribution } = setup({ token: null });
    setPendingAttributionToken('tok', storage);
    await expect(attribution.claimAttribution()).resolves.toBe('skipped');
    expect(post).not.toHaveBeenCalled();
    expect(storage.data.get('vexa:attribution-pending-token')).toBe('tok');
  });

  it('just marks it done off Mac and Windows', async () => {
    const { storage, post, attribution } = setup({ os: null });
    await attribution.claimAttribution();
    expect(post).not.toHaveBeenCalled();
    expect(storage.data.has('vexa:attribution-claimed-v1')).toBe(true);
  });
});
