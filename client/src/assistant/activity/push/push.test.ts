import { describe, expect, it, vi } from 'vitest';
import { createPushController, pushWanted, type MessagingPort, type PushConditions } from './pushController';

const all: PushConditions = { webBuild: false, touch: false, signedIn: true, guest: false, configured: true, switchOn: true };

describe('when push runs', () => {
  it.each([
    [{}, true],
    [{ webBuild: true }, false],
    [{ touch: true }, false],
    [{ signedIn: false }, false],
    [{ guest: true }, false],
    [{ configured: false }, false],
    [{ switchOn: false }, false],
  ])('%o → %s', (change, wanted) => {
    expect(pushWanted({ ...all, ...change })).toBe(wanted);
  });
});

function setup(options: { messaging?: MessagingPort | null; permission?: string; stored?: string | null; failDelete?: boolean } = {}) {
  let stored = options.stored ?? null;
  const http = {
    post: vi.fn(async () => ({})),
    delete: vi.fn(async () => {
      if (options.failDelete) throw new Error('401');
      return {};
    }),
  };
  const cards: unknown[] = [];
  const controller = createPushController({
    messaging: options.messaging === undefined ? null : options.messaging,
    permission: async () => options.permission ?? 'granted',
    http,
    storedToken: { read: () => stored, write: (t) => void (stored = t), clear: () => void (stored = null) },
    onCard: (p) => cards.push(p),
  });
  return { controller, http, cards, stored: () => stored };
}

function port(token: string | null) {
  let listener: ((p: unknown) => void) | null = null;
  const messaging: MessagingPort & { deliver(p: unknown): void } = {
    supported: async () => true,
    getToken: async () => token,
    onMessage: (l) => ((listener = l), () => (listener = null)),
    deleteToken: vi.fn(async () => {}),
    deliver: (p) => listener?.(p),
  };
  return messaging;
}

describe('push set-up and tear-down', () => {
  it.each([
    ['no messaging on this platform', null, 'granted'],
    ['permission refused', port('tok'), 'denied'],
    ['no token', port(null), 'granted'],
  ] as const)('gives up without a call when %s', async (_name, messaging, permission) => {
    const s = setup({ messaging, permission });
    expect(await s.controller.setUp()).toBe('gave-up');
    expect(s.http.post).not.toHaveBeenCalled();
  });

  it('registers the token as a desktop device, shows foreground messages, and deletes it again at tear-down', async () => {
    const messaging = port('tok-1');
    const s = setup({ messaging });
    expect(await s.controller.setUp()).toBe('registered');
    expect(s.http.post).toHaveBeenCalledWith('/users/me/device-tokens', { token: 'tok-1', platform: 'desktop_web' });
    expect(s.stored()).toBe('tok-1');
    messaging.deliver({ notification: { title: 'Brief' } });
    expect(s.cards).toHaveLength(1);
    await s.controller.tearDown();
    expect(s.http.delete).toHaveBeenCalledWith('/users/me/device-tokens', { body: { token: 'tok-1' } });
    expect(s.stored()).toBeNull();
    expect(messaging.deleteToken).toHaveBeenCalled();
    messaging.deliver({ notification: { title: 'late' } });
    expect(s.cards).toHaveLength(1);
  });

  it('a token left by an earlier run is deleted at the next tear-down, and a refused delete is ignored', async () => {
    const s = setup({ stored: 'old-token', failDelete: true });
    await expect(s.controller.tearDown()).resolves.toBeUndefined();
    expect(s.http.delete).toHaveBeenCalledWith('/users/me/device-tokens', { body: { token: 'old-token' } });
    expect(s.stored()).toBeNull();
  });

  it('nothing to delete, nothing sent', async () => {
    const s = setup();
    await s.controller.tearDown();
    expect(s.http.delete).not.toHaveBeenCalled();
  });
});
