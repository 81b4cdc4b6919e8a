// Waits for a provider sign-in that completes elsewhere (system browser, sign-in window) by
// polling the backend with the session id the flow started with.
import type { TokenResponse } from './types';

export const POLL_INTERVAL_MS = 1500;
export const POLL_GIVE_UP_MS = 90_000;
export const FOCUS_FLICKER_MS = 1500;
export const RETURN_GRACE_MS = 3500;

export interface PollOptions {
  /** One poll request; rejections are ignored and the poll goes on. */
  request: () => Promise<Response>;
  label: string;
  /** Desktop devices also watch the window focus to notice a user who came back without finishing. */
  watchFocus: boolean;
  target?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  now?: () => number;
}

export function pollForTokens(options: PollOptions): Promise<TokenResponse> {
  const target = options.target ?? window;
  const now = options.now ?? Date.now;
  return new Promise<TokenResponse>((resolve, reject) => {
    let done = false;
    let inFlight = false;
    let leftAt: number | null = null;
    let returnTimer: ReturnType<typeof setTimeout> | undefined;

    const finish = (outcome: { tokens: TokenResponse } | { error: Error }) => {
      if (done) return;
      done = true;
      clearInterval(interval);
      clearTimeout(giveUp);
      if (returnTimer !== undefined) clearTimeout(returnTimer);
      target.removeEventListener('blur', onBlur);
      target.removeEventListener('focus', onFocus);
      if ('tokens' in outcome) resolve(outcome.tokens);
      else reject(outcome.error);
    };

    const poll = async () => {
      if (done || inFlight) return;
      inFlight = true;
      try {
        const response = await options.request();
        if (response.status === 204) return;
        if (response.status < 200 || response.status > 299) {
          let text = `${options.label} (${response.status})`;
          try {
            const body = (await response.json()) as { error?: unknown };
            if (typeof body?.error === 'string' && body.error) text = body.error;
          } catch {
            // No JSON body: the label and status say enough.
          }
          finish({ error: new Error(text) });
          return;
        }
        const body = (await response.json()) as Partial<TokenResponse> | null;
        if (body && typeof body.accessToken === 'string') finish({ tokens: body as TokenResponse });
      } catch {
        // A failed poll is retried on the next tick.
      } finally {
        inFlight = false;
      }
    };

    const onBlur = () => {
      leftAt = now();
    };
    const onFocus = () => {
      if (leftAt === null) return;
      const away = now() - leftAt;
      leftAt = null;
      void poll();
      if (!options.watchFocus || away < FOCUS_FLICKER_MS) return;
      if (returnTimer !== undefined) clearTimeout(returnTimer);
      returnTimer = setTimeout(() => finish({ error: new Error('flow_not_completed') }), RETURN_GRACE_MS);
    };

    const interval = setInterval(() => void poll(), POLL_INTERVAL_MS);
    const giveUp = setTimeout(() => finish({ error: new Error(`${options.label} timed out`) }), POLL_GIVE_UP_MS);
    target.addEventListener('blur', onBlur);
    target.addEventListener('focus', onFocus);
  });
}
