// Other features react to the session through these registries instead of the session reaching
// into them: loads after sign-in, tear-down while the token still works, per-user resets.
import type { User } from './types';

export interface SignedInInfo {
  user: User;
  isGuest: boolean;
  /** Restores cut short by a time-out skip the loads that would only time out again. */
  startLoads: boolean;
  /** The sign-in answer said it created the account; absent when a session was restored. */
  isNew?: boolean;
}

type SignedInListener = (info: SignedInInfo) => void;
type Teardown = () => Promise<void> | void;
type Reset = () => void;

const signedIn = new Set<SignedInListener>();
const teardowns = new Set<Teardown>();
const resets = new Set<Reset>();

export function onSignedIn(listener: SignedInListener): () => void {
  signedIn.add(listener);
  return () => signedIn.delete(listener);
}

/** Runs before the session's tokens are dropped, so backend calls that need them still work. */
export function beforeSignOut(teardown: Teardown): () => void {
  teardowns.add(teardown);
  return () => teardowns.delete(teardown);
}

/** Per-user state that must not survive into the next session (chat feedback, alert rules, …). */
export function onSessionReset(reset: Reset): () => void {
  resets.add(reset);
  return () => resets.delete(reset);
}

export function notifySignedIn(info: SignedInInfo): void {
  for (const listener of [...signedIn]) {
    try {
      listener(info);
    } catch (error) {
      console.error('[Vexa:session] a sign-in listener failed', error);
    }
  }
}

export const TEARDOWN_WAIT_MS = 5000;

export async function runSignOutTeardowns(waitMs = TEARDOWN_WAIT_MS): Promise<void> {
  const all = Promise.allSettled([...teardowns].map(async (teardown) => teardown()));
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([all, new Promise((resolve) => (timer = setTimeout(resolve, waitMs)))]);
  clearTimeout(timer);
}

export function runSessionResets(): void {
  for (const reset of [...resets]) {
    try {
      reset();
    } catch (error) {
      console.error('[Vexa:session] a session reset failed', error);
    }
  }
}
