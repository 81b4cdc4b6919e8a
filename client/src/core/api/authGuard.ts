// Stops hammering a path that keeps failing authentication: three 401s block that exact path
// string (query included) for 30 s.

export const GUARD_FAILURE_LIMIT = 3;
export const GUARD_BLOCK_MS = 30_000;

export class AuthFailureGuard {
  private readonly failures = new Map<string, number>();
  private readonly blockedUntil = new Map<string, number>();

  constructor(private readonly now: () => number = Date.now) {}

  isBlocked(path: string): boolean {
    const until = this.blockedUntil.get(path);
    if (until === undefined) return false;
    if (this.now() < until) return true;
    this.clear(path);
    return false;
  }

  /** Counts one failure; `previous` restores a count that a refresh wiped before this failure. */
  recordFailure(path: string, previous?: number): void {
    const count = (previous ?? this.failures.get(path) ?? 0) + 1;
    this.failures.set(path, count);
    if (count >= GUARD_FAILURE_LIMIT) this.blockedUntil.set(path, this.now() + GUARD_BLOCK_MS);
  }

  clear(path: string): void {
    this.failures.delete(path);
    this.blockedUntil.delete(path);
  }

  clearAll(): void {
    this.failures.clear();
    this.blockedUntil.clear();
  }

  failureCount(path: string): number {
    return this.failures.get(path) ?? 0;
  }
}
