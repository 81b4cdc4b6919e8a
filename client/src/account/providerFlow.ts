// Apple and Google sign-in: the authorization addresses, the strong session ids, and the
// bookkeeping that lets a web build accept only the callbacks of flows it started itself.
import { KEYS } from '../core/persistence/keys';
import { readJson, sessionArea, writeJson, type KeyValueArea } from '../core/persistence/storage';
import type { ProviderSettings } from './providerSettings';

export type Provider = 'apple' | 'google';

/**
 * A version-4 UUID from the web view's cryptographic generator. The poll id is the only key to the
 * tokens, so there is deliberately no weak fallback: without a generator the flow cannot start.
 */
export function secureUuid(source: Crypto | undefined = globalThis.crypto): string {
  if (source && typeof source.randomUUID === 'function') return source.randomUUID();
  if (!source || typeof source.getRandomValues !== 'function') {
    throw new Error('This browser cannot create a secure sign-in session');
  }
  const bytes = source.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The secret that alone can collect a polled sign-in's tokens: 64 hex digits, never put in an address. */
export function pollSecret(source: Crypto | undefined = globalThis.crypto): string {
  return (secureUuid(source) + secureUuid(source)).replace(/-/g, '');
}

export function authorizationUrl(
  provider: Provider,
  settings: ProviderSettings,
  backendUrl: string,
  state: string,
): string {
  if (provider === 'apple') {
    const query = new URLSearchParams({
      client_id: settings.appleServicesId,
      redirect_uri: `${backendUrl}/auth/apple/callback`,
      response_type: 'code id_token',
      scope: 'name email',
      response_mode: 'form_post',
      state,
    });
    return `${settings.appleAuthorizeUrl}?${query.toString()}`;
  }
  const query = new URLSearchParams({
    client_id: settings.googleClientId,
    redirect_uri: `${backendUrl}/auth/google/callback`,
    response_type: 'code',
    scope: 'openid email profile',
    state,
    prompt: 'select_account',
    access_type: 'offline',
  });
  return `${settings.googleAuthorizeUrl}?${query.toString()}`;
}

/** The state a web build sends: its session id, a vertical bar and the page's origin to return to. */
export const webState = (sessionId: string, origin: string) => `${sessionId}|${origin}`;

interface PendingFlow {
  id: string;
  provider: Provider;
  startedAt: number;
}

/** Flows older than this are not accepted any more: the provider round trip takes minutes at most. */
export const PENDING_FLOW_TTL_MS = 15 * 60_000;

export function rememberPendingFlow(flow: PendingFlow, area: KeyValueArea | null = sessionArea()): void {
  const flows = readJson<PendingFlow[]>(KEYS.pendingProviderFlows, [], area).filter(
    (f) => f && typeof f.id === 'string' && flow.startedAt - f.startedAt < PENDING_FLOW_TTL_MS,
  );
  writeJson(KEYS.pendingProviderFlows, [...flows, flow], area);
}

/**
 * Takes the pending flow with this id, once. A callback whose state this tab did not create (or
 * already used) is refused, so a crafted link cannot sign the user into someone else's account.
 */
export function consumePendingFlow(id: string, now: number, area: KeyValueArea | null = sessionArea()): PendingFlow | null {
  const flows = readJson<PendingFlow[]>(KEYS.pendingProviderFlows, [], area);
  if (!Array.isArray(flows)) return null;
  const match = flows.find((f) => f && f.id === id);
  writeJson(
    KEYS.pendingProviderFlows,
    flows.filter((f) => f && f.id !== id),
    area,
  );
  if (!match || now - match.startedAt > PENDING_FLOW_TTL_MS) return null;
  return match;
}
