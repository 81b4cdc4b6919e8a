import { afterEach, describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../core/persistence/storage';
import { AuthRequestError, type AuthApi } from './authApi';
import { createAuthStore } from './createAuthStore';
import { beforeSignOut, onSessionReset } from './sessionHooks';
import { createSessionPersistence } from './sessionPersistence';
import type { TokenResponse, User } from './types';

const account: User = { id: 'u1', email: 'ann@example.test', name: 'Ann', role: 'USER' };
const guest: User = { id: 'g1', email: '', role: 'GUEST' };
const pair = (user: User, n = 2): TokenResponse => ({ accessToken: `A${n}`, refreshToken: `R${n}`, user });

const refused = (status: number, message = `Request failed: ${status}`) => new AuthRequestError(message, { status });
const timeout = () => new AuthRequestError('The request timed out', { isNetworkError: true, name: 'TimeoutError' });

function fakeApi(overrides: Partial<AuthApi> = {}): AuthApi {
  const fail = () => Promise.reject(new Error('not expected'));
  return {
    baseUrl: 'http://api.test',
    guest: vi.fn(async () => pair(guest)),
    login: vi.fn(async () => pair(account)),
    register: vi.fn(async () => pair(account)),
    upgradeGuest: vi.fn(async () => pair({ ...guest, role: 'USER', email: 'g@example.test' })),
    refresh: vi.fn(fail),
    logout: vi.fn(async () => undefined),
    forgotPassword: vi.fn(async () => undefined),
    me: vi.fn(fail),
    deleteAccount: vi.fn(async () => undefined),
    apple: vi.fn(fail),
    openPoll: vi.fn(fail),
    poll: vi.fn(fail),
    ...overrides,
  } as AuthApi;
}

function setup(api: AuthApi, stored: { access?: string; refresh?: string; user?: string } = {}) {
  const local = memoryArea(stored.user !== undefined ? { 'vexa:user': stored.user } : {});
  const tokens: Record<string, string> = {};
  if (stored.access) tokens.accessToken = stored.access;
  if (stored.refresh) tokens.refreshToken = stored.refresh;
  const tab = memoryArea(Object.keys(tokens).length ? { 'vexa:tab-session': JSON.stringify(tokens) } : {});
  const persistence = createSessionPersistence({ loadStore: undefined, local: () => local, tab: () => tab });
  const client = { setTokenProvider: vi.fn(), resetAuthGuard: vi.fn() };
  const events: string[] = [];
  const tracked: [string, Record<string, unknown> | undefined][] = [];
  const store = createAuthStore({
    api,
    persistence,
    client,
    track: (e, m) => tracked.push([e, m]),
    dispatchLogout: () => events.push('vexa:auth-logout'),
    log: () => undefined,
  });
  return { store, local, tab, client, events, tracked, persistence };
}

const cached = { access: 'A1', refresh: 'R1', user: JSON.stringify(account) };

describe('session restore', () => {
  it('finishes signed out when a key is missing', async () => {
    const api = fakeApi();
    const { store } = setup(api, { access: 'A1', user: JSON.stringify(account) });
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isInitialized: true, isAuthenticated: false });
    expect(api.me).not.toHaveBeenCalled();
  });

  it('clears a stored user record that is not JSON', async () => {
    const { store, local, tab } = setup(fakeApi(), { ...cached, user: '{broken' });
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isInitialized: true, isAuthenticated: false });
    expect(local.data.has('vexa:user')).toBe(false);
    expect(tab.data.has('vexa:tab-session')).toBe(false);
  });

  it('signs in with the fresh record and sends no refresh when the access token is valid', async () => {
    const fresh = { ...account, name: 'Ann B' };
    const api = fakeApi({ me: vi.fn(async () => fresh) });
    const { store, local } = setup(api, cached);
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isAuthenticated: true, isGuest: false, user: fresh, accessToken: 'A1' });
    expect(api.refresh).not.toHaveBeenCalled();
    expect(JSON.parse(local.data.get('vexa:user')!)).toEqual(fresh);
  });

  it.each([
    ['the backend is unreachable', new TypeError('Failed to fetch')],
    ['the backend answers 500', refused(500)],
    ['the request times out', timeout()],
  ])('keeps the cached session when %s', async (_name, failure) => {
    const api = fakeApi({ me: vi.fn(async () => Promise.reject(failure)) });
    const { store, local, tab } = setup(api, { ...cached, user: JSON.stringify(guest) });
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isAuthenticated: true, isGuest: true, user: guest, refreshToken: 'R1' });
    expect(api.refresh).not.toHaveBeenCalled();
    expect(local.data.has('vexa:user')).toBe(true);
    expect(tab.data.has('vexa:tab-session')).toBe(true);
  });

  it('refreshes on 401 and stores the new pair and user', async () => {
    const api = fakeApi({ me: vi.fn(async () => Promise.reject(refused(401))), refresh: vi.fn(async () => pair(account, 9)) });
    const { store, persistence } = setup(api, cached);
    await store.getState().initialize();
    expect(api.refresh).toHaveBeenCalledWith('R1');
    expect(store.getState()).toMatchObject({ isAuthenticated: true, accessToken: 'A9', refreshToken: 'R9' });
    await expect(persistence.read()).resolves.toMatchObject({ accessToken: 'A9', refreshToken: 'R9' });
  });

  it.each([
    ['times out', timeout()],
    ['fails with a server error', refused(502)],
    ['cannot reach the server', new TypeError('Failed to fetch')],
  ])('keeps the cached session when the refresh %s', async (_name, failure) => {
    const api = fakeApi({ me: vi.fn(async () => Promise.reject(refused(401))), refresh: vi.fn(async () => Promise.reject(failure)) });
    const { store, tab } = setup(api, cached);
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isAuthenticated: true, accessToken: 'A1', user: account });
    expect(tab.data.has('vexa:tab-session')).toBe(true);
  });

  it('removes the session and resets per-user stores only when the refresh is refused', async () => {
    const reset = vi.fn();
    const off = onSessionReset(reset);
    const api = fakeApi({ me: vi.fn(async () => Promise.reject(refused(401))), refresh: vi.fn(async () => Promise.reject(refused(401))) });
    const { store, local, tab } = setup(api, cached);
    await store.getState().initialize();
    off();
    expect(store.getState()).toMatchObject({ isInitialized: true, isAuthenticated: false, user: null });
    expect(local.data.has('vexa:user')).toBe(false);
    expect(tab.data.has('vexa:tab-session')).toBe(false);
    expect(reset).toHaveBeenCalledTimes(1);
  });

  it('runs once for concurrent calls, and again after retrySessionRestore', async () => {
    const api = fakeApi({ me: vi.fn(async () => account) });
    const { store } = setup(api, cached);
    await Promise.all([store.getState().initialize(), store.getState().initialize()]);
    expect(api.me).toHaveBeenCalledTimes(1);
    await store.getState().retrySessionRestore();
    expect(api.me).toHaveBeenCalledTimes(2);
  });
});

describe('sign-in operations', () => {
  it('continues as guest and persists the session outside local storage', async () => {
    const { store, local, tab, client, tracked } = setup(fakeApi());
    await store.getState().loginAsGuest();
    expect(store.getState()).toMatchObject({ isAuthenticated: true, isGuest: true, isLoading: false, error: null });
    expect([...local.data.keys()]).toEqual(['vexa:user']);
    expect(JSON.parse(tab.data.get('vexa:tab-session')!)).toEqual({ accessToken: 'A2', refreshToken: 'R2' });
    expect(client.resetAuthGuard).toHaveBeenCalled();
    expect(tracked).toEqual([['guest_created', undefined]]);
  });

  it('derives guest status from the role, whatever the operation', async () => {
    const { store } = setup(fakeApi({ login: vi.fn(async () => pair(guest)), guest: vi.fn(async () => pair({ ...guest, role: 'USER' })) }));
    await store.getState().login('a@b.c', 'secret');
    expect(store.getState().isGuest).toBe(true);
    await store.getState().loginAsGuest();
    expect(store.getState().isGuest).toBe(false);
  });

  it.each([
    ['login', 401, 'Invalid email or password'],
    ['login', 429, 'Too many attempts. Please try again later.'],
    ['register', 409, 'Email already registered'],
    ['register', 401, 'Request failed: 401'],
    ['login', 500, 'Request failed: 500'],
  ] as const)('%s failing with %d shows "%s"', async (operation, status, text) => {
    const api = fakeApi({ [operation]: vi.fn(async () => Promise.reject(refused(status))) });
    const { store, tracked } = setup(api);
    await store.getState()[operation]('a@b.c', 'password1');
    expect(store.getState()).toMatchObject({ error: text, isLoading: false, isAuthenticated: false });
    expect(tracked.at(-1)).toEqual(['auth_failed', { method: operation === 'login' ? 'email' : 'email_register', reason: text }]);
  });

  it('upgrades a guest in place with its bearer token and raises failures to the dialog', async () => {
    const api = fakeApi();
    const { store, tracked } = setup(api);
    await store.getState().loginAsGuest();
    await store.getState().upgradeGuest('g@example.test', 'password1', 'Gee');
    expect(api.upgradeGuest).toHaveBeenCalledWith('A2', 'g@example.test', 'password1', 'Gee');
    expect(api.register).not.toHaveBeenCalled();
    expect(store.getState()).toMatchObject({ isGuest: false, user: { id: 'g1' } });
    expect(tracked.at(-1)).toEqual(['registration_completed', { method: 'upgrade_guest' }]);

    (api.upgradeGuest as ReturnType<typeof vi.fn>).mockRejectedValueOnce(refused(401, 'Session expired'));
    await expect(store.getState().upgradeGuest('x@example.test', 'password1')).rejects.toThrow('Session expired');
    expect(store.getState().error).toBe('Session expired');
  });

  it('refuses an upgrade without a session', async () => {
    const { store } = setup(fakeApi());
    await expect(store.getState().upgradeGuest('a@b.c', 'password1')).rejects.toThrow('Not authenticated');
  });

  it('shows and raises a failed reset request', async () => {
    const { store } = setup(fakeApi({ forgotPassword: vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))) }));
    await expect(store.getState().forgotPassword('a@b.c')).rejects.toThrow();
    expect(store.getState().error).toBe("Couldn't reach the server. Please check your connection and try again.");
  });
});

describe('sign-out and account deletion', () => {
  afterEach(() => vi.restoreAllMocks());

  it('tears down while the token works, revokes, clears everything and sends the event once', async () => {
    const order: string[] = [];
    const api = fakeApi({ logout: vi.fn(async () => void order.push('revoke')) });
    const off = beforeSignOut(() => {
      order.push(`teardown with ${setupRef.store.getState().accessToken}`);
    });
    const setupRef = setup(api);
    const { store, local, tab, events } = setupRef;
    await store.getState().login('a@b.c', 'pw');
    await store.getState().logout();
    off();
    expect(order).toEqual(['teardown with A2', 'revoke']);
    expect(api.logout).toHaveBeenCalledWith('A2', 'R2');
    expect(store.getState()).toMatchObject({ user: null, accessToken: null, isAuthenticated: false, isGuest: false });
    expect(local.data.size).toBe(0);
    expect(tab.data.size).toBe(0);
    expect(events).toEqual(['vexa:auth-logout']);
  });

  it('joins a sign-out that is already running', async () => {
    let release!: () => void;
    const off = beforeSignOut(() => new Promise<void>((resolve) => (release = resolve)));
    const api = fakeApi();
    const { store, events } = setup(api);
    await store.getState().login('a@b.c', 'pw');
    const first = store.getState().logout();
    const second = store.getState().logout();
    release();
    await Promise.all([first, second]);
    off();
    expect(api.logout).toHaveBeenCalledTimes(1);
    expect(events).toEqual(['vexa:auth-logout']);
  });

  it('runs the sign-out steps after deleting the account', async () => {
    const reset = vi.fn();
    const off = onSessionReset(reset);
    const api = fakeApi();
    const { store, events } = setup(api);
    await store.getState().login('a@b.c', 'pw');
    await store.getState().deleteAccount();
    off();
    expect(api.deleteAccount).toHaveBeenCalledWith('A2');
    expect(api.logout).not.toHaveBeenCalled();
    expect(events).toEqual(['vexa:auth-logout']);
    expect(reset).toHaveBeenCalledTimes(1);
    expect(store.getState().isAuthenticated).toBe(false);
  });

  it('keeps the session when the deletion fails', async () => {
    const api = fakeApi({ deleteAccount: vi.fn(async () => Promise.reject(refused(500, 'Failed'))) });
    const { store, events } = setup(api);
    await store.getState().login('a@b.c', 'pw');
    await expect(store.getState().deleteAccount()).rejects.toThrow('Failed');
    expect(store.getState().isAuthenticated).toBe(true);
    expect(events).toEqual([]);
  });
});

describe('token hooks', () => {
  it('gives the API client the new pair at once and persists it', async () => {
    const { store, client, persistence } = setup(fakeApi());
    await store.getState().login('a@b.c', 'pw');
    const provider = client.setTokenProvider.mock.calls[0][0];
    provider.onTokenRefreshed('A7', 'R7');
    expect(provider.getAccessToken()).toBe('A7');
    await vi.waitFor(async () => expect(await persistence.read()).toMatchObject({ accessToken: 'A7', refreshToken: 'R7' }));
  });
});
