// The web build's return from a provider sign-in, read at start and on every change of the address
// fragment. The fragment is cleared before anything else can read it (tokens must not linger in
// history or reach error reports), and the return is accepted only for a flow this tab started.
import { track } from '../core/telemetry/telemetry';
import { consumePendingFlow } from './providerFlow';
import { authStore } from './useAuthStore';
import { parseAuthCallback } from './webCallback';

let captured: string | null = null;

/** Takes a provider return off the address at once, before any other code can read or report it. */
export function captureWebSignInReturn(): void {
  if (!window.location.hash.includes('auth-callback')) return;
  captured = window.location.hash;
  window.history.replaceState(null, '', '/');
}

/** True when the address carried a provider return (accepted or not); the caller restores otherwise. */
export async function takeWebSignInReturn(): Promise<boolean> {
  captureWebSignInReturn();
  const hash = captured;
  captured = null;
  if (!hash) return false;
  const parsed = parseAuthCallback(hash);
  if (parsed.kind === 'none') return false;
  if (parsed.kind === 'invalid') {
    console.warn('[Vexa:session] ignored an unreadable sign-in return');
    return false;
  }
  const { tokens, sessionId } = parsed.callback;
  const flow = sessionId ? consumePendingFlow(sessionId, Date.now()) : null;
  if (!flow) {
    console.warn('[Vexa:session] ignored a sign-in return that this tab did not start');
    return false;
  }
  await authStore.getState().setTokens(tokens.accessToken, tokens.refreshToken, tokens.user);
  track('auth_succeeded', { method: flow.provider });
  return true;
}
