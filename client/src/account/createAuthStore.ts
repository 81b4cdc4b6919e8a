// The session: who is signed in, their tokens, every sign-in flow, restore at start and sign-out.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { ApiClient } from '../core/api/ApiClient';
import { pick } from '../core/i18n/language';
import { AuthRequestError, type AuthApi } from './authApi';
import type { SessionPersistence } from './sessionPersistence';
import { notifySignedIn, runSessionResets, runSignOutTeardowns } from './sessionHooks';
import { SIGN_IN_TEXTS, signInErrorText, type SignInOperation } from './signInErrors';
import { isGuestUser, type TokenResponse, type User } from './types';

export interface AuthState {
  user: User | null;
  accessToken: string | null;
  refreshToken: string | null;
  isAuthenticated: boolean;
  isGuest: boolean;
  isLoading: boolean;
  error: string | null;
  isInitialized: boolean;

  initialize(): Promise<void>;
  retrySessionRestore(): Promise<void>;
  loginAsGuest(): Promise<void>;
  login(email: string, password: string): Promise<void>;
  register(email: string, password: string, name?: string): Promise<void>;
  upgradeGuest(email: string, password: string, name?: string): Promise<void>;
  forgotPassword(email: string): Promise<void>;
  loginWithApple(
    result: { identityToken: string; authorizationCode?: string | null; email?: string | null; fullName?: string | null },
    rawNonce: string,
  ): Promise<void>;
  setTokens(accessToken: string, refreshToken: string, user: User): Promise<void>;
  refetchMe(): Promise<void>;
  logout(): Promise<void>;
  deleteAccount(): Promise<void>;
  clearError(): void;
  /** Shows a sign-in failure that happened outside the store's own operations (provider flows). */
  setError(error: string | null): void;
}

export interface AuthStoreDeps {
  api: AuthApi;
  persistence: SessionPersistence;
  client: Pick<ApiClient, 'setTokenProvider' | 'resetAuthGuard'>;
  track?: (event: string, metadata?: Record<string, unknown>) => void;
  dispatchLogout?: () => void;
  log?: (message: string) => void;
  /** Rewrites failures of the native Apple request before they are shown. */
  rewriteAppleFailure?: (error: unknown) => unknown;
}

const TIMEOUT_OR_ABORT = /aborted|timeout|Request cancelled/i;

function isTimeoutOrAbort(error: unknown): boolean {
  const name = (error as { name?: unknown } | null)?.name;
  if (name === 'AbortError' || name === 'TimeoutError') return true;
  const message = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return TIMEOUT_OR_ABORT.test(message);
}

const statusOf = (error: unknown) => (error as { status?: unknown } | null)?.status;

function parseUser(text: string): User | null {
  try {
    const user = JSON.parse(text) as User;
    return user && typeof user === 'object' ? user : null;
  } catch {
    return null;
  }
}

/** Guest status comes from the role; the operation only decides when the record has no role. */
function guestFrom(user: User, fallback: boolean): boolean {
  return typeof user.role === 'string' && user.role ? isGuestUser(user) : fallback;
}

export type AuthStore = StoreApi<AuthState>;

export function createAuthStore(deps: AuthStoreDeps): AuthStore {
  const track = deps.track ?? (() => undefined);
  const log = deps.log ?? ((message: string) => console.info(`[Vexa:session] ${message}`));
  const dispatchLogout =
    deps.dispatchLogout ?? (() => typeof window !== 'undefined' && window.dispatchEvent(new Event('vexa:auth-logout')));
  let restoring: Promise<void> | null = null;
  // A failed refresh during the sign-out's own tear-down calls logout again; it joins the first one.
  let loggingOut: Promise<void> | null = null;

  const store = createStore<AuthState>()((set, get) => {
    function signedIn(tokens: TokenResponse, isGuest: boolean, startLoads = true): void {
      set({
        user: tokens.user,
        accessToken: tokens.accessToken,
        refreshToken: tokens.refreshToken,
        isAuthenticated: true,
        isGuest,
        isLoading: false,
        error: null,
        isInitialized: true,
      });
      notifySignedIn({ user: tokens.user, isGuest, startLoads, isNew: tokens.isNew === true });
    }

    async function signIn(
      operation: SignInOperation,
      request: () => Promise<TokenResponse>,
      guestByDefault: boolean,
      events: { success?: [string, Record<string, unknown>?]; failure?: Record<string, unknown> },
      raise = false,
    ): Promise<void> {
      set({ isLoading: true, error: null });
      try {
        const tokens = await request();
        await deps.persistence.write(tokens.accessToken, tokens.refreshToken, tokens.user);
        deps.client.resetAuthGuard();
        signedIn(tokens, guestFrom(tokens.user, guestByDefault));
        if (events.success) track(...events.success);
      } catch (error) {
        const text = signInErrorText(error, operation);
        set({ isLoading: false, error: text });
        if (events.failure) track('auth_failed', { ...events.failure, reason: text });
        if (raise) throw error instanceof Error ? error : new Error(text);
      }
    }

    /** Drops the session locally: keys, state, guard, per-user stores, and tells the page once. */
    async function endSession(): Promise<void> {
      try {
        await deps.persistence.clear();
      } catch (error) {
        console.error('[Vexa:session] the stored session could not be removed', error);
      }
      deps.client.resetAuthGuard();
      set({ user: null, accessToken: null, refreshToken: null, isAuthenticated: false, isGuest: false, error: null, isLoading: false });
      dispatchLogout();
      runSessionResets();
    }

    async function restore(): Promise<void> {
      try {
        const stored = await deps.persistence.read();
        if (!stored.accessToken || !stored.refreshToken || !stored.userText) {
          log('restore: no stored session');
          set({ isInitialized: true });
          return;
        }
        const cachedUser = parseUser(stored.userText);
        if (!cachedUser) {
          log('restore: stored user record unreadable, session cleared');
          await deps.persistence.clear();
          set({ isInitialized: true });
          return;
        }
        const cached: TokenResponse = { accessToken: stored.accessToken, refreshToken: stored.refreshToken, user: cachedUser };
        try {
          const user = await deps.api.me(stored.accessToken);
          log('restore: session confirmed');
          await deps.persistence.write(stored.accessToken, stored.refreshToken, user);
          signedIn({ ...cached, user }, isGuestUser(user));
          return;
        } catch (error) {
          if (statusOf(error) !== 401) {
            log('restore: backend unreachable, keeping the cached session');
            signedIn(cached, isGuestUser(cachedUser), !isTimeoutOrAbort(error));
            return;
          }
        }
        try {
          const tokens = await deps.api.refresh(stored.refreshToken);
          log('restore: session refreshed');
          await deps.persistence.write(tokens.accessToken, tokens.refreshToken, tokens.user);
          signedIn(tokens, isGuestUser(tokens.user));
        } catch (error) {
          const status = statusOf(error);
          if (status === 401 || status === 403) {
            log('restore: refresh refused, session cleared');
            await deps.persistence.clear();
            runSessionResets();
            set({ isInitialized: true });
            return;
          }
          log('restore: refresh failed, keeping the cached session');
          signedIn(cached, isGuestUser(cachedUser), !isTimeoutOrAbort(error));
        }
      } catch (error) {
        log('restore: unexpected failure');
        console.error('[Vexa:session]', error);
        set({ isInitialized: true });
      }
    }

    return {
      user: null,
      accessToken: null,
      refreshToken: null,
      isAuthenticated: false,
      isGuest: false,
      isLoading: false,
      error: null,
      isInitialized: false,

      initialize() {
        restoring ??= restore();
        return restoring;
      },

      retrySessionRestore() {
        restoring = null;
        return get().initialize();
      },

      loginAsGuest: () => signIn('guest', () => deps.api.guest(), true, { success: ['guest_created'] }),

      login: (email, password) =>
        signIn('login', () => deps.api.login(email, password), false, {
          success: ['auth_succeeded', { method: 'email' }],
          failure: { method: 'email' },
        }),

      register: (email, password, name) =>
        signIn('register', () => deps.api.register(email, password, name), false, {
          success: ['registration_completed', { method: 'email' }],
          failure: { method: 'email_register' },
        }),

      async upgradeGuest(email, password, name) {
        const token = get().accessToken;
        if (!token) {
          const text = pick(SIGN_IN_TEXTS.notAuthenticated);
          set({ error: text });
          throw new Error(text);
        }
        await signIn(
          'upgrade',
          () => deps.api.upgradeGuest(token, email, password, name),
          false,
          { success: ['registration_completed', { method: 'upgrade_guest' }], failure: { method: 'email_register' } },
          true,
        );
      },

      async forgotPassword(email) {
        set({ isLoading: true, error: null });
        try {
          await deps.api.forgotPassword(email);
          set({ isLoading: false });
        } catch (error) {
          const text = signInErrorText(error, 'forgot');
          set({ isLoading: false, error: text });
          throw error instanceof Error ? error : new Error(text);
        }
      },

      loginWithApple: (result, rawNonce) =>
        signIn(
          'apple',
          async () => {
            try {
              return await deps.api.apple({
                identityToken: result.identityToken,
                authorizationCode: result.authorizationCode ?? null,
                email: result.email ?? null,
                fullName: result.fullName ?? null,
                nonce: rawNonce,
              });
            } catch (error) {
              throw deps.rewriteAppleFailure ? deps.rewriteAppleFailure(error) : error;
            }
          },
          false,
          { success: ['auth_succeeded', { method: 'apple' }], failure: { method: 'apple' } },
        ),

      async setTokens(accessToken, refreshToken, user) {
        await deps.persistence.write(accessToken, refreshToken, user);
        const sameUser = get().user?.id === user.id && get().isAuthenticated;
        if (!sameUser) deps.client.resetAuthGuard();
        set({
          user,
          accessToken,
          refreshToken,
          isAuthenticated: true,
          isGuest: isGuestUser(user),
          isLoading: false,
          isInitialized: true,
        });
        if (!sameUser) notifySignedIn({ user, isGuest: isGuestUser(user), startLoads: true });
      },

      async refetchMe() {
        const token = get().accessToken;
        if (!token) return;
        try {
          const user = await deps.api.me(token);
          set({ user, isGuest: isGuestUser(user) });
          const refreshToken = get().refreshToken;
          if (refreshToken) await deps.persistence.write(get().accessToken ?? token, refreshToken, user);
        } catch {
          // A failed refetch keeps the record we have.
        }
      },

      logout() {
        loggingOut ??= (async () => {
          const { accessToken, refreshToken } = get();
          if (accessToken) await runSignOutTeardowns();
          if (accessToken && refreshToken) void deps.api.logout(accessToken, refreshToken).catch(() => undefined);
          await endSession();
        })().finally(() => {
          loggingOut = null;
        });
        return loggingOut;
      },

      async deleteAccount() {
        const token = get().accessToken;
        if (!token) throw new Error(pick(SIGN_IN_TEXTS.notAuthenticated));
        await runSignOutTeardowns();
        await deps.api.deleteAccount(get().accessToken ?? token);
        await endSession();
      },

      clearError: () => set({ error: null }),
      setError: (error) => set({ error, isLoading: false }),
    };
  });

  deps.client.setTokenProvider({
    getAccessToken: () => store.getState().accessToken,
    getRefreshToken: () => store.getState().refreshToken,
    onTokenRefreshed: (accessToken, refreshToken) => {
      const user = store.getState().user;
      // The repeat of the failed call reads the token right away; the file write follows.
      store.setState({ accessToken, refreshToken });
      if (user) void store.getState().setTokens(accessToken, refreshToken, user).catch(() => undefined);
    },
    onAuthFailed: () => void store.getState().logout(),
  });

  return store;
}

export { AuthRequestError };
