// The web build's return from a provider: an address fragment "#auth-callback?..." carrying the
// token response and the state the flow was started with.
import type { TokenResponse, User } from './types';

export interface ParsedCallback {
  tokens: TokenResponse;
  /** The session id part of the returned state. */
  sessionId: string | null;
}

export type CallbackResult = { kind: 'none' } | { kind: 'invalid'; reason: string } | { kind: 'callback'; callback: ParsedCallback };

export function parseAuthCallback(hash: string): CallbackResult {
  const at = hash.indexOf('auth-callback');
  if (at < 0) return { kind: 'none' };
  const rest = hash.slice(at + 'auth-callback'.length);
  const queryStart = rest.indexOf('?');
  if (queryStart < 0) return { kind: 'invalid', reason: 'no query' };
  const query = new URLSearchParams(rest.slice(queryStart + 1));
  const accessToken = query.get('accessToken');
  const refreshToken = query.get('refreshToken');
  const userText = query.get('user');
  if (!accessToken || !refreshToken || !userText) return { kind: 'invalid', reason: 'missing fields' };
  let user: User;
  try {
    user = JSON.parse(userText) as User;
  } catch {
    return { kind: 'invalid', reason: 'user is not JSON' };
  }
  if (!user || typeof user !== 'object' || typeof user.id !== 'string') return { kind: 'invalid', reason: 'no user id' };
  const state = query.get('state');
  const sessionId = state ? (state.split('|')[0] ?? null) : null;
  return { kind: 'callback', callback: { tokens: { accessToken, refreshToken, user }, sessionId } };
}
