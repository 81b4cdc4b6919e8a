import { KEYS } from '../../core/persistence/keys';
import { listKeys, readJson, removeKey, writeJson, type KeyValueArea } from '../../core/persistence/storage';

export const MOVERS_FRESH_MS = 60_000;
export const MOVERS_STALE_MS = 900_000;
/** Answers kept in memory; every tab, exchange and filter makes its own path, so the set would only grow. */
export const MOVERS_MEMORY_LIMIT = 50;
export const MOVERS_CACHE_PREFIX = KEYS.moversCachePrefix;

const EXCHANGE_MAP: Record<string, string> = {
  NYSE: 'US',
  NASDAQ: 'US',
  IBEX: 'MC',
  DAX: 'XETRA',
  EURONEXT: 'PA',
  OTHER: 'US',
};

export function moversExchange(exchange: string | undefined): string | undefined {
  if (!exchange) return undefined;
  const upper = exchange.toUpperCase();
  return EXCHANGE_MAP[upper] ?? upper;
}

interface CacheEntry {
  data: unknown;
  storedAt: number;
}

/**
 * Memory-then-storage cache of movers answers keyed by path: fresh for a minute, and a failed request
 * falls back to an answer up to fifteen minutes old before the error reaches the caller.
 */
export class MoversCache {
  private readonly memory = new Map<string, CacheEntry>();

  constructor(
    private readonly storage: () => KeyValueArea | null,
    private readonly now: () => number = Date.now,
  ) {}

  private entry(path: string): CacheEntry | undefined {
    const inMemory = this.memory.get(path);
    if (inMemory) {
      this.remember(path, inMemory);
      return inMemory;
    }
    const stored = readJson<CacheEntry | null>(MOVERS_CACHE_PREFIX + path, null, this.storage());
    if (stored && typeof stored.storedAt === 'number' && 'data' in stored) return stored;
    return undefined;
  }

  async get<T>(path: string, request: () => Promise<T>): Promise<T> {
    const cached = this.entry(path);
    if (cached && this.now() - cached.storedAt < MOVERS_FRESH_MS) return cached.data as T;
    try {
      const data = await request();
      const fresh = { data, storedAt: this.now() };
      this.remember(path, fresh);
      writeJson(MOVERS_CACHE_PREFIX + path, fresh, this.storage());
      return data;
    } catch (error) {
      if (cached && this.now() - cached.storedAt <= MOVERS_STALE_MS) return cached.data as T;
      throw error;
    }
  }

  /** Keeps the most recently used answers: a re-inserted path moves to the end, the oldest leaves first. */
  private remember(path: string, entry: CacheEntry): void {
    this.memory.delete(path);
    this.memory.set(path, entry);
    while (this.memory.size > MOVERS_MEMORY_LIMIT) this.memory.delete(this.memory.keys().next().value!);
  }

  /**
   * Run at start: stored answers too old even to stand in for a failed request (or unreadable) are
   * removed, since each path ever asked for leaves a key behind. Returns how many were removed.
   */
  pruneStored(): number {
    const area = this.storage();
    let removed = 0;
    for (const key of listKeys(area)) {
      if (!key.startsWith(MOVERS_CACHE_PREFIX)) continue;
      const stored = readJson<Partial<CacheEntry> | null>(key, null, area);
      const storedAt = stored && typeof stored === 'object' ? stored.storedAt : undefined;
      if (typeof storedAt === 'number' && this.now() - storedAt <= MOVERS_STALE_MS) continue;
      removeKey(key, area);
      removed += 1;
    }
    return removed;
  }

  clearMemory(): void {
    this.memory.clear();
  }
}
