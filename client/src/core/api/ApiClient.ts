// The one client for the backend. Joins paths to the base URL, adds the bearer token, retries
// network-level failures, refreshes the session once on 401, blocks paths that keep failing
// authentication, refuses to send while offline, and turns non-success statuses into ApiError.
import { ApiError, type ApiMethod } from './ApiError';
import { AuthFailureGuard } from './authGuard';
import { selectFetcher, uploadFetcher, usingHostTransport, type Fetcher, type UploadFetcher } from './transport';

export interface TokenProvider {
  getAccessToken(): string | null | undefined;
  getRefreshToken(): string | null | undefined;
  onTokenRefreshed(accessToken: string, refreshToken: string): void;
  onAuthFailed(): void;
}

export interface RefreshedTokens {
  accessToken: string;
  refreshToken: string;
}

/** Result of the shared refresh: a new pair, a refusal that ended the session, or a passing failure. */
export type RefreshOutcome = { ok: true } | { ok: false; signedOut: true } | { ok: false; signedOut: false; error: unknown };

export type StreamEventHandler = (payload: unknown) => void;
export interface StreamHandle {
  cancel(): void;
}
export type StreamImplementation = (
  client: ApiClient,
  path: string,
  body: unknown,
  onEvent: StreamEventHandler,
  onError?: (error: unknown) => void,
  onComplete?: () => void,
) => StreamHandle;

export interface ApiClientOptions {
  baseUrl: string;
  /** The request that trades a refresh token for a new pair; rejects with a `status` on a non-success answer. */
  refreshRequest: (refreshToken: string) => Promise<RefreshedTokens>;
  isOnline: () => boolean;
  fetcher?: () => Fetcher;
  uploadFetcher?: () => UploadFetcher;
  /** Whether the current fetcher is the web view's own stack, whose network failures are retried. */
  retriesNetworkFailures?: () => boolean;
  sleep?: (ms: number) => Promise<void>;
  now?: () => number;
  dispatchLogout?: () => void;
}

export const OFFLINE_MESSAGE = 'No internet connection';
const RETRY_DELAYS_MS = [500, 1000];

const defaultProvider: TokenProvider = {
  getAccessToken: () => undefined,
  getRefreshToken: () => undefined,
  onTokenRefreshed: () => undefined,
  onAuthFailed: () => undefined,
};

const isSuccess = (status: number) => status >= 200 && status <= 299;

function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError;
}

/** A refresh that the backend refused outright ends the session; anything else is passing trouble. */
function refreshWasRefused(error: unknown): boolean {
  const status = (error as { status?: unknown } | null)?.status;
  return status === 401 || status === 403;
}

function dispatchWindowLogout(): void {
  if (typeof window !== 'undefined' && typeof window.dispatchEvent === 'function') {
    window.dispatchEvent(new Event('vexa:auth-logout'));
  }
}

function jsonBody(body: unknown): string | undefined {
  return body ? JSON.stringify(body) : undefined;
}

export class ApiClient {
  readonly baseUrl: string;
  readonly guard: AuthFailureGuard;
  private provider: TokenProvider = defaultProvider;
  private providerInstalled = false;
  private refreshing: Promise<RefreshOutcome> | null = null;
  private streamImpl: StreamImplementation | null = null;
  private readonly options: Required<Omit<ApiClientOptions, 'baseUrl'>>;

  constructor(options: ApiClientOptions) {
    this.baseUrl = options.baseUrl;
    this.options = {
      refreshRequest: options.refreshRequest,
      isOnline: options.isOnline,
      fetcher: options.fetcher ?? selectFetcher,
      uploadFetcher: options.uploadFetcher ?? uploadFetcher,
      retriesNetworkFailures: options.retriesNetworkFailures ?? (() => !usingHostTransport()),
      sleep: options.sleep ?? ((ms) => new Promise((resolve) => setTimeout(resolve, ms))),
      now: options.now ?? Date.now,
      dispatchLogout: options.dispatchLogout ?? dispatchWindowLogout,
    };
    this.guard = new AuthFailureGuard(this.options.now);
  }

  setTokenProvider(provider: TokenProvider): void {
    this.provider = provider;
    this.providerInstalled = true;
  }

  /** A new session starts with a clean slate: no path stays blocked for the next user. */
  resetAuthGuard(): void {
    this.guard.clearAll();
  }

  url(path: string): string {
    return `${this.baseUrl}${path}`;
  }

  authHeaders(withContentType = true): Record<string, string> {
    const headers: Record<string, string> = {};
    if (withContentType) headers['Content-Type'] = 'application/json';
    const token = this.provider.getAccessToken();
    if (token) headers.Authorization = `Bearer ${token}`;
    return headers;
  }

  get<T = unknown>(path: string): Promise<T> {
    return this.json<T>('GET', path, undefined);
  }

  post<T = unknown>(path: string, body?: unknown): Promise<T> {
    return this.json<T>('POST', path, jsonBody(body));
  }

  put<T = unknown>(path: string, body?: unknown): Promise<T> {
    return this.json<T>('PUT', path, jsonBody(body));
  }

  patch<T = unknown>(path: string, body?: unknown): Promise<T> {
    return this.json<T>('PATCH', path, jsonBody(body));
  }

  async delete<T = unknown>(path: string, options?: { body?: unknown }): Promise<T | undefined> {
    const hasBody = options !== undefined && 'body' in options;
    const response = await this.send('DELETE', path, hasBody ? JSON.stringify(options.body) : undefined);
    if (!hasBody || response.status === 204) return undefined;
    const text = await response.text();
    if (!text) return undefined;
    try {
      return JSON.parse(text) as T;
    } catch {
      return undefined;
    }
  }

  async upload<T = unknown>(
    path: string,
    form: FormData,
    options?: { onProgress?: (done: number, total: number) => void },
  ): Promise<T> {
    this.assertCanSend('POST', path);
    const attempt = () =>
      this.withNetworkRetry(
        () =>
          this.options.uploadFetcher()(this.url(path), {
            method: 'POST',
            headers: this.authHeaders(false),
            body: form,
            // The last byte sent is not the end: the answer still has to come, which reports 1.
            onUploadProgress: (sent, total) => {
              if (total > 0 && sent < total) options?.onProgress?.(sent, total);
            },
          }),
        true,
      );
    options?.onProgress?.(0, 1);
    const response = await this.withRefresh('POST', path, attempt);
    options?.onProgress?.(1, 1);
    if (!isSuccess(response.status)) {
      let detail: string | undefined;
      try {
        const body = (await response.json()) as { message?: unknown };
        if (typeof body?.message === 'string') detail = body.message;
      } catch {
        // No JSON message: the status alone says what happened.
      }
      throw new ApiError('POST', path, response.status, detail);
    }
    return (await response.json()) as T;
  }

  /** Streamed POST; the chat feature installs the reader with setStreamImplementation. */
  streamSSE(
    path: string,
    body: unknown,
    onEvent: StreamEventHandler,
    onError?: (error: unknown) => void,
    onComplete?: () => void,
  ): StreamHandle {
    if (!this.streamImpl) {
      onError?.(new Error('Streaming is not available in this build'));
      return { cancel: () => undefined };
    }
    return this.streamImpl(this, path, body, onEvent, onError, onComplete);
  }

  setStreamImplementation(impl: StreamImplementation): void {
    this.streamImpl = impl;
  }

  /**
   * One refresh for every caller that needs it at the same time. Only a refresh the backend
   * refuses (or a missing refresh token) ends the session; network trouble, time-outs and server
   * errors leave the session in place so that a deploy or a flaky link does not sign anyone out.
   */
  sharedRefresh(): Promise<RefreshOutcome> {
    this.refreshing ??= this.runRefresh().finally(() => {
      this.refreshing = null;
    });
    return this.refreshing;
  }

  private async runRefresh(): Promise<RefreshOutcome> {
    const refreshToken = this.provider.getRefreshToken();
    if (!refreshToken) {
      this.authFailed();
      return { ok: false, signedOut: true };
    }
    try {
      const tokens = await this.options.refreshRequest(refreshToken);
      this.provider.onTokenRefreshed(tokens.accessToken, tokens.refreshToken);
      this.guard.clearAll();
      return { ok: true };
    } catch (error) {
      if (refreshWasRefused(error)) {
        this.authFailed();
        return { ok: false, signedOut: true };
      }
      return { ok: false, signedOut: false, error };
    }
  }

  /** Sign-out sends the logout event itself; without a session store installed the client sends it. */
  private authFailed(): void {
    if (this.providerInstalled) this.provider.onAuthFailed();
    else this.options.dispatchLogout();
  }

  private assertCanSend(method: ApiMethod, path: string): void {
    if (!this.options.isOnline()) throw new Error(OFFLINE_MESSAGE);
    if (this.guard.isBlocked(path)) throw new ApiError(method, path, 401);
  }

  private async json<T>(method: ApiMethod, path: string, body: string | undefined): Promise<T> {
    const response = await this.send(method, path, body);
    return (await response.json()) as T;
  }

  private async send(method: ApiMethod, path: string, body: string | undefined): Promise<Response> {
    this.assertCanSend(method, path);
    const attempt = () =>
      this.withNetworkRetry(
        () => this.options.fetcher()(this.url(path), { method, headers: this.authHeaders(), body }),
        this.options.retriesNetworkFailures(),
      );
    const response = await this.withRefresh(method, path, attempt);
    if (!isSuccess(response.status)) throw new ApiError(method, path, response.status);
    return response;
  }

  private async withRefresh(method: ApiMethod, path: string, attempt: () => Promise<Response>): Promise<Response> {
    const first = await attempt();
    if (first.status !== 401) {
      if (isSuccess(first.status)) this.guard.clear(path);
      return first;
    }
    const previousFailures = this.guard.failureCount(path);
    this.guard.recordFailure(path);
    const outcome = await this.sharedRefresh();
    if (!outcome.ok) {
      if (outcome.signedOut) throw new ApiError(method, path, 401);
      throw outcome.error;
    }
    const repeat = await attempt();
    // The refresh wiped the guard. A path that refuses even fresh tokens keeps its count (this call
    // counted once), so three such calls still block it instead of refreshing forever.
    if (repeat.status === 401) this.guard.recordFailure(path, previousFailures);
    else this.guard.clear(path);
    return repeat;
  }

  private async withNetworkRetry(send: () => Promise<Response>, retry: boolean): Promise<Response> {
    for (let attemptIndex = 0; ; attemptIndex += 1) {
      try {
        return await send();
      } catch (error) {
        if (!retry || !isNetworkFailure(error) || attemptIndex >= RETRY_DELAYS_MS.length) throw error;
        await this.options.sleep(RETRY_DELAYS_MS[attemptIndex]);
      }
    }
  }
}
