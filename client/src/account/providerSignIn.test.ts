import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../core/persistence/storage';
import { authorizationUrl, consumePendingFlow, PENDING_FLOW_TTL_MS, pollSecret, rememberPendingFlow, secureUuid, webState } from './providerFlow';
import { isNativeCancellation, providerErrorText, rewriteAppleFailure, signInErrorText } from './signInErrors';
import { pollForTokens } from './signInPoll';
import { parseAuthCallback } from './webCallback';

const settings = {
  appleAuthorizeUrl: 'https://apple.test/auth/authorize',
  appleServicesId: 'svc',
  googleAuthorizeUrl: 'https://google.test/o/auth',
  googleClientId: 'gid',
};

const tokens = { accessToken: 'A', refreshToken: 'R', user: { id: 'u', email: 'e', role: 'USER' } };
const respond = (status: number, body?: unknown) => new Response(body === undefined ? null : JSON.stringify(body), { status });

function focusTarget() {
  const target = new EventTarget();
  return {
    target: target as unknown as Window,
    blur: () => target.dispatchEvent(new Event('blur')),
    focus: () => target.dispatchEvent(new Event('focus')),
  };
}

describe('sign-in poll', () => {
  let now = 0;
  beforeEach(() => {
    vi.useFakeTimers();
    now = 0;
  });
  afterEach(() => vi.useRealTimers());

  const advance = async (ms: number) => {
    now += ms;
    await vi.advanceTimersByTimeAsync(ms);
  };

  it('keeps polling on 204 and request errors, then succeeds with the token response', async () => {
    const answers: (Response | Error)[] = [respond(204), new TypeError('offline'), respond(200, tokens)];
    const request = vi.fn(async () => {
      const next = answers.shift()!;
      if (next instanceof Error) throw next;
      return next;
    });
    const { target } = focusTarget();
    const result = pollForTokens({ request, label: 'Google Sign-In failed', watchFocus: true, target, now: () => now });
    await advance(1500 * 3);
    await expect(result).resolves.toEqual(tokens);
    expect(request).toHaveBeenCalledTimes(3);
    await advance(10_000);
    expect(request).toHaveBeenCalledTimes(3);
  });

  it.each([
    [respond(400, { error: 'invalid_state' }), 'invalid_state'],
    [respond(500), 'Google Sign-In failed (500)'],
  ])('fails with the body error or the label and status', async (answer, text) => {
    const { target } = focusTarget();
    const result = pollForTokens({ request: async () => answer, label: 'Google Sign-In failed', watchFocus: true, target, now: () => now });
    const outcome = expect(result).rejects.toThrow(text);
    await advance(1500);
    await outcome;
  });

  it('gives up after 90 s', async () => {
    const { target } = focusTarget();
    const result = pollForTokens({ request: async () => respond(204), label: 'Apple Sign-In failed', watchFocus: true, target, now: () => now });
    const outcome = expect(result).rejects.toThrow('Apple Sign-In failed timed out');
    await advance(90_000);
    await outcome;
  });

  it('reports a user who came back without finishing, 3.5 s after the return', async () => {
    const { target, blur, focus } = focusTarget();
    const request = vi.fn(async () => respond(204));
    const result = pollForTokens({ request, label: 'Google Sign-In failed', watchFocus: true, target, now: () => now });
    const outcome = expect(result).rejects.toThrow('flow_not_completed');
    blur();
    await advance(5000);
    focus();
    expect(request).toHaveBeenCalledTimes(4);
    await advance(3500);
    await outcome;
  });

  it('ignores a focus flicker shorter than 1.5 s', async () => {
    const { target, blur, focus } = focusTarget();
    let ready = false;
    const result = pollForTokens({
      request: async () => (ready ? respond(200, tokens) : respond(204)),
      label: 'Google Sign-In failed',
      watchFocus: true,
      target,
      now: () => now,
    });
    blur();
    await advance(1000);
    focus();
    await advance(4000);
    ready = true;
    await advance(1500);
    await expect(result).resolves.toEqual(tokens);
  });

  it('does not watch focus on touch devices', async () => {
    const { target, blur, focus } = focusTarget();
    let ready = false;
    const result = pollForTokens({
      request: async () => (ready ? respond(200, tokens) : respond(204)),
      label: 'Apple Sign-In failed',
      watchFocus: false,
      target,
      now: () => now,
    });
    blur();
    await advance(5000);
    focus();
    await advance(4500);
    ready = true;
    await advance(1500);
    await expect(result).resolves.toEqual(tokens);
  });
});

describe('sign-in error texts', () => {
  it.each([
    ['a host connection failure text', 'error sending request for url (http://127.0.0.1:3001/auth/login)', "Couldn't reach the server. Please check your connection and try again."],
    ['a fetch failure', new TypeError('Failed to fetch'), "Couldn't reach the server. Please check your connection and try again."],
    ['a rewritten network message', Object.assign(new Error('Apple sign-in: couldn\'t reach the server.'), { name: 'TimeoutError' }), "Apple sign-in: couldn't reach the server."],
    ['an error without message', new Error(''), 'An unexpected error occurred'],
    ['a server message', Object.assign(new Error('Account disabled'), { status: 403 }), 'Account disabled'],
  ])('%s', (_name, error, text) => {
    expect(signInErrorText(error, 'login', 'en')).toBe(text);
  });

  it('has Spanish twins', () => {
    expect(signInErrorText(Object.assign(new Error('x'), { status: 401 }), 'login', 'es')).toBe('Email o contraseña incorrectos');
  });

  it.each([
    [Object.assign(new Error('aborted'), { name: 'AbortError' }), "Apple sign-in: couldn't reach the server in time. Please check your connection and try again."],
    [new TypeError('Failed to fetch'), "Apple sign-in: couldn't reach the server. Please check your connection and try again."],
    [new Error('url not allowed on the configured scope'), "Apple sign-in: couldn't reach the server. Please check your connection and try again."],
    ['error sending request for url (x)', 'Apple sign-in failed unexpectedly. Please try again.'],
    [new Error('weird'), 'weird'],
  ])('rewrites the Apple failure %#', (error, text) => {
    expect((rewriteAppleFailure(error, 'en') as Error).message).toBe(text);
  });

  it('passes backend answers of the Apple request unchanged', () => {
    const answer = Object.assign(new Error('Invalid token'), { status: 401 });
    expect(rewriteAppleFailure(answer, 'en')).toBe(answer);
  });

  it.each([
    [new Error('flow_not_completed'), 'google', 'Google Sign-In was not completed — please try again.'],
    [new Error('flow_not_completed'), 'apple', 'Apple Sign-In was not completed — please try again.'],
    [new Error('User Cancelled the flow'), 'apple', null],
    [new Error('popup_closed_by_user'), 'google', null],
    [new Error('popup_closed_by_user'), 'apple', 'popup_closed_by_user'],
    [new Error(''), 'google', 'Google Sign-In failed'],
  ] as const)('provider failure %#', (error, provider, text) => {
    expect(providerErrorText(error, provider, 'en')).toBe(text);
  });

  it('recognises a native cancellation by its code', () => {
    expect(isNativeCancellation({ code: 'user_cancelled', message: 'The operation could not be completed' })).toBe(true);
    expect(isNativeCancellation({ code: 'failed', message: 'no credential' })).toBe(false);
  });
});

describe('provider flow', () => {
  it('builds the Google and Apple authorization addresses', () => {
    const google = new URL(authorizationUrl('google', settings, 'http://api.test', 'sid'));
    expect(Object.fromEntries(google.searchParams)).toEqual({
      client_id: 'gid',
      redirect_uri: 'http://api.test/auth/google/callback',
      response_type: 'code',
      scope: 'openid email profile',
      state: 'sid',
      prompt: 'select_account',
      access_type: 'offline',
    });
    const apple = new URL(authorizationUrl('apple', settings, 'http://api.test', webState('sid', 'http://web.test')));
    expect(Object.fromEntries(apple.searchParams)).toMatchObject({
      response_type: 'code id_token',
      scope: 'name email',
      response_mode: 'form_post',
      state: 'sid|http://web.test',
      redirect_uri: 'http://api.test/auth/apple/callback',
    });
  });

  it('makes session ids only from the cryptographic generator', () => {
    expect(secureUuid()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const bytesOnly = { getRandomValues: (a: Uint8Array) => a.fill(255) } as unknown as Crypto;
    expect(secureUuid(bytesOnly)).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(() => secureUuid({} as Crypto)).toThrow();
    expect(pollSecret()).toMatch(/^[0-9a-f]{64}$/);
    expect(pollSecret()).not.toBe(pollSecret());
  });

  it('accepts a callback state only once, only from this tab, and only while fresh', () => {
    const area = memoryArea();
    rememberPendingFlow({ id: 'one', provider: 'google', startedAt: 1000 }, area);
    expect(consumePendingFlow('other', 2000, area)).toBeNull();
    expect(consumePendingFlow('one', 2000, area)).toMatchObject({ id: 'one' });
    expect(consumePendingFlow('one', 2000, area)).toBeNull();
    rememberPendingFlow({ id: 'old', provider: 'apple', startedAt: 0 }, area);
    expect(consumePendingFlow('old', PENDING_FLOW_TTL_MS + 1, area)).toBeNull();
  });

  it('parses the address fragment of a return', () => {
    const user = JSON.stringify(tokens.user);
    const hash = `#/auth-callback?accessToken=A&refreshToken=R&user=${encodeURIComponent(user)}&state=${encodeURIComponent('sid|http://web.test')}`;
    expect(parseAuthCallback(hash)).toEqual({ kind: 'callback', callback: { tokens, sessionId: 'sid' } });
    expect(parseAuthCallback('#/markets')).toEqual({ kind: 'none' });
    expect(parseAuthCallback('#auth-callback?accessToken=A&refreshToken=R&user=%7Bbad')).toMatchObject({ kind: 'invalid' });
  });
});
