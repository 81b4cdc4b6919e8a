// Whether the first-run "Pick your desk" screen shows after a sign-in.

/** An account created this long ago still counts as new when the sign-in answer does not say. */
export const NEW_ACCOUNT_WINDOW_MS = 10 * 60 * 1000;

/** Workspaces the desk screen or the daily routine may have made; only others mean the user has set up a desk. */
const STARTER_NAMES = new Set(['macro desk', 'crypto trader', 'today']);

export interface DeskFacts {
  isGuest: boolean;
  /** The sign-in answer's first-run flag; absent on a restored session. */
  isNew?: boolean;
  /** The account's creation time as the backend wrote it. */
  createdAt?: unknown;
  now: number;
  /** The stored "vexa:onboarding-template-shown" text. */
  templateShown: string | null;
  /** The stored workspace list as parsed, whatever it holds. */
  workspaces: unknown;
}

function isFreshAccount(facts: Pick<DeskFacts, 'isNew' | 'createdAt' | 'now'>): boolean {
  if (facts.isNew === true) return true;
  if (typeof facts.createdAt !== 'string') return false;
  const created = Date.parse(facts.createdAt);
  if (Number.isNaN(created)) return false;
  const age = facts.now - created;
  // A clock a little behind the server's still counts; a date far ahead is not believed.
  return age >= -60_000 && age <= NEW_ACCOUNT_WINDOW_MS;
}

/** True when the user already has a desk of their own: a saved workspace not named after a starter. */
function hasOwnWorkspace(workspaces: unknown): boolean {
  if (!Array.isArray(workspaces) || workspaces.length === 0) return false;
  return workspaces.some((w) => {
    const name = w && typeof w === 'object' ? (w as { name?: unknown }).name : undefined;
    return typeof name === 'string' && !STARTER_NAMES.has(name.trim().toLowerCase());
  });
}

export function shouldShowDesk(facts: DeskFacts): boolean {
  if (facts.isGuest) return false;
  if (facts.templateShown === '1') return false;
  if (hasOwnWorkspace(facts.workspaces)) return false;
  return isFreshAccount(facts);
}
