// Who may see the AI Portfolio. Only administrators; the server has the final word (403 to anyone else),
// so an administrator's first look asks it, and its answer is kept for 15 minutes per user in the page's
// session storage. Failures other than 403 and 404 leave the question open and are not kept.
import { isApiError } from '../../core';

export const ACCESS_TTL_MS = 900_000;

export interface AccessRecord {
  canAccess: boolean;
  checkedAt: number;
  userId: string;
}

export interface AccessUser {
  id: string;
  role: string;
}

export interface AccessStorage {
  read(): unknown;
  write(record: AccessRecord): void;
}

/** The kept answer for this user when it is still fresh. */
export function keptAccess(raw: unknown, userId: string, now: number): boolean | null {
  if (typeof raw !== 'object' || raw === null) return null;
  const record = raw as Partial<AccessRecord>;
  if (record.userId !== userId || typeof record.canAccess !== 'boolean' || typeof record.checkedAt !== 'number') return null;
  const age = now - record.checkedAt;
  return age >= 0 && age < ACCESS_TTL_MS ? record.canAccess : null;
}

/** True or false when decided; null when the server could not say (nothing kept, ask again next time). */
export async function decideAccess(
  user: AccessUser | null,
  now: () => number,
  storage: AccessStorage,
  probe: () => Promise<unknown>,
): Promise<boolean | null> {
  if (!user || user.role === 'GUEST') return false;
  if (user.role !== 'ADMIN') {
    storage.write({ canAccess: false, checkedAt: now(), userId: user.id });
    return false;
  }
  const kept = keptAccess(storage.read(), user.id, now());
  if (kept !== null) return kept;
  try {
    await probe();
    storage.write({ canAccess: true, checkedAt: now(), userId: user.id });
    return true;
  } catch (error) {
    if (isApiError(error) && (error.status === 403 || error.status === 404)) {
      storage.write({ canAccess: false, checkedAt: now(), userId: user.id });
      return false;
    }
    return null;
  }
}

/** A load's failure that means the caller may not see the bots at all. */
export const deniesAccess = (error: unknown): boolean => isApiError(error) && [401, 403, 404].includes(error.status);
