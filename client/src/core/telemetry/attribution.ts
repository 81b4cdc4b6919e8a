// Marketing attribution, claimed once per device after an account sign-in. The pending deep-link
// token is removed only once the backend has accepted the claim, so a failed claim keeps it.
import { KEYS } from '../persistence/keys';
import { readText, removeKey, writeText, type KeyValueArea } from '../persistence/storage';

export interface Fingerprint {
  os: 'macos' | 'windows';
  locale: string;
  timezone: string;
  screen: string;
  appVersion: string;
  distribution: string;
}

export interface AttributionDeps {
  storage: () => KeyValueArea | null;
  accessToken: () => string | null | undefined;
  os: () => 'macos' | 'windows' | null;
  fingerprint: (os: 'macos' | 'windows') => Promise<Fingerprint>;
  post: (path: string, body: unknown, token: string) => Promise<Response>;
  now?: () => number;
}

let pendingInMemory: string | null = null;

/** Keeps a token from a "vexa://attribution?token=…" link until the next claim. */
/**
 * A deep link's token is outside input that is later sent with the user's bearer token: only an
 * opaque word of the backend's token alphabet and length is kept, anything else is dropped.
 */
export function isAttributionToken(value: unknown): value is string {
  return typeof value === 'string' && /^[A-Za-z0-9._~:-]{1,200}$/.test(value);
}

export function setPendingAttributionToken(token: string, storage: KeyValueArea | null): void {
  pendingInMemory = token;
  writeText(KEYS.attributionPendingToken, token, storage);
}

export function createAttribution(deps: AttributionDeps) {
  let running = false;
  const now = deps.now ?? Date.now;

  async function claimAttribution(): Promise<'claimed' | 'skipped' | 'failed'> {
    const storage = deps.storage();
    if (running || readText(KEYS.attributionClaimed, storage) !== null) return 'skipped';
    const os = deps.os();
    if (!os) {
      writeText(KEYS.attributionClaimed, String(now()), storage);
      return 'skipped';
    }
    const token = deps.accessToken();
    if (!token) return 'skipped';
    running = true;
    try {
      const candidate = pendingInMemory ?? readText(KEYS.attributionPendingToken, storage);
      const pending = isAttributionToken(candidate) ? candidate : null;
      const body: Record<string, unknown> = { fingerprint: await deps.fingerprint(os) };
      if (pending) body.token = pending;
      const response = await deps.post('/attribution/claim', body, token);
      if (response.status < 200 || response.status > 299) return 'failed';
      let summary: unknown = null;
      try {
        summary = await response.json();
      } catch {
        summary = null;
      }
      writeText(KEYS.attributionSummary, JSON.stringify(summary), storage);
      writeText(KEYS.attributionClaimed, String(now()), storage);
      if (pending) {
        pendingInMemory = null;
        removeKey(KEYS.attributionPendingToken, storage);
      }
      return 'claimed';
    } catch {
      return 'failed';
    } finally {
      running = false;
    }
  }

  return { claimAttribution };
}

export function resetAttributionForTesting(): void {
  pendingInMemory = null;
}
