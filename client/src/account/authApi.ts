// The session's own backend calls. They share the transport selection of the API client but
// none of its token handling: no retry, no refresh, no offline check.
import { API_URL } from '../core/config/buildSettings';
import { selectFetcher, type Fetcher } from '../core/api/transport';
import { apiPath } from '../ui';
import type { TokenResponse, User } from './types';

/** A failed session request: `status` for a backend answer, `isNetworkError` when none arrived in time. */
export class AuthRequestError extends Error {
  readonly status?: number;
  readonly isNetworkError: boolean;

  constructor(message: string, options: { status?: number; isNetworkError?: boolean; name?: string } = {}) {
    super(message);
    this.name = options.name ?? 'AuthRequestError';
    this.status = options.status;
    this.isNetworkError = options.isNetworkError ?? false;
  }
}

export interface AuthApiOptions {
  baseUrl?: string;
  fetcher?: () => Fetcher;
}

interface CallOptions {
  method: 'GET' | 'POST' | 'DELETE';
  body?: unknown;
  token?: string | null;
  contentType?: boolean;
  timeoutMs?: number;
}

/** Error text of a failed answer: its "message", else its "error", else "Request failed: " and the status. */
export async function errorTextOf(response: Response): Promise<string> {
  try {
    const body = (await response.json()) as { message?: unknown; error?: unknown };
    if (typeof body?.message === 'string' && body.message) return body.message;
    if (typeof body?.error === 'string' && body.error) return body.error;
  } catch {
    // Not JSON: fall through to the status text.
  }
  return `Request failed: ${response.status}`;
}

function timeoutError(): AuthRequestError {
  return new AuthRequestError('The request timed out', { isNetworkError: true, name: 'TimeoutError' });
}

export function createAuthApi(options: AuthApiOptions = {}) {
  const baseUrl = options.baseUrl ?? API_URL;
  const fetcher = options.fetcher ?? selectFetcher;

  async function call<T>(path: string, call: CallOptions): Promise<T | undefined> {
    const headers: Record<string, string> = {};
    if (call.contentType !== false) headers['Content-Type'] = 'application/json';
    if (call.token) headers.Authorization = `Bearer ${call.token}`;
    const controller = call.timeoutMs ? new AbortController() : undefined;
    let timedOut = false;
    const timer = call.timeoutMs
      ? setTimeout(() => {
          timedOut = true;
          controller?.abort();
        }, call.timeoutMs)
      : undefined;
    let response: Response;
    try {
      response = await fetcher()(`${baseUrl}${path}`, {
        method: call.method,
        headers,
        body: call.body === undefined ? undefined : JSON.stringify(call.body),
        signal: controller?.signal,
      });
    } catch (error) {
      if (timedOut) throw timeoutError();
      throw error;
    } finally {
      if (timer !== undefined) clearTimeout(timer);
    }
    if (response.status < 200 || response.status > 299) {
      throw new AuthRequestError(await errorTextOf(response), { status: response.status });
    }
    if (response.status === 204) return undefined;
    const text = await response.text();
    return text ? (JSON.parse(text) as T) : undefined;
  }

  const tokens = async (path: string, options: CallOptions): Promise<TokenResponse> => {
    const answer = await call<TokenResponse>(path, options);
    if (!answer || typeof answer.accessToken !== 'string' || typeof answer.refreshToken !== 'string' || !answer.user) {
      throw new AuthRequestError('The server sent an incomplete sign-in answer');
    }
    return answer;
  };

  const credentials = (email: string, password: string, name?: string) =>
    name ? { email, password, name } : { email, password };

  return {
    baseUrl,
    guest: () => tokens('/auth/guest', { method: 'POST', timeoutMs: 20_000 }),
    login: (email: string, password: string) =>
      tokens('/auth/login', { method: 'POST', body: { email, password } }),
    register: (email: string, password: string, name?: string) =>
      tokens('/auth/register', { method: 'POST', body: credentials(email, password, name) }),
    upgradeGuest: (accessToken: string, email: string, password: string, name?: string) =>
      tokens('/auth/upgrade-guest', { method: 'POST', token: accessToken, body: credentials(email, password, name) }),
    refresh: (refreshToken: string) =>
      tokens('/auth/refresh', { method: 'POST', body: { refreshToken }, timeoutMs: 15_000 }),
    logout: (accessToken: string, refreshToken: string) =>
      call('/auth/logout', { method: 'POST', token: accessToken, body: { refreshToken } }),
    forgotPassword: (email: string) => call('/auth/forgot-password', { method: 'POST', body: { email } }),
    me: async (accessToken: string) => {
      const user = await call<User>('/auth/me', { method: 'GET', token: accessToken, contentType: false, timeoutMs: 10_000 });
      if (!user || typeof user.id !== 'string') throw new AuthRequestError('The server sent no user record');
      return user;
    },
    deleteAccount: (accessToken: string) =>
      call('/users/me', { method: 'DELETE', token: accessToken, contentType: false }),
    apple: (body: {
      identityToken: string;
      authorizationCode: string | null;
      email: string | null;
      fullName: string | null;
      nonce: string;
    }) => tokens('/auth/apple', { method: 'POST', body, timeoutMs: 20_000 }),
    /**
     * Registers a provider sign-in before the provider opens. The id travels in the provider's
     * address; the secret never does, so only this app can collect the tokens.
     */
    openPoll: (provider: 'apple' | 'google', sessionId: string, secret: string) =>
      call(apiPath('auth', provider, 'poll-session'), { method: 'POST', body: { session: sessionId, secret } }),
    /** One poll: 204 while the provider has not called back, the tokens once it has. */
    poll: async (provider: 'apple' | 'google', sessionId: string, secret: string): Promise<Response> =>
      fetcher()(`${baseUrl}${apiPath('auth', provider, 'poll')}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ session: sessionId, secret }),
      }),
  };
}

export type AuthApi = ReturnType<typeof createAuthApi>;
