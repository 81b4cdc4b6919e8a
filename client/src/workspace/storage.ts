// A write that reports whether the value was kept, for the saves whose success the user is told about.

export type WriteOutcome = 'ok' | 'quota' | 'failed';

/** Storage-quota failures by the names and codes the web views use. */
export function isQuotaError(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  const e = error as { name?: unknown; code?: unknown };
  return e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22 || e.code === 1014;
}

/** Writes a text and says whether it was kept. */
export function storeText(key: string, value: string): WriteOutcome {
  try {
    if (typeof window === 'undefined' || !window.localStorage) return 'failed';
    window.localStorage.setItem(key, value);
    return 'ok';
  } catch (error) {
    return isQuotaError(error) ? 'quota' : 'failed';
  }
}
