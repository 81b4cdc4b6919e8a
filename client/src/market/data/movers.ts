import { readJson, writeJson, type KeyValueArea } from '../../core/persistence/storage';

export const MOVERS_FRESH_MS = 60_000;
export const MOVERS_STALE_MS = 900_000;
export const MOVERS_CACHE_PREFIX = 'vexa:movers-cache:';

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
    if (inMemory) return inMemory;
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
      this.memory.set(path, fresh);
      writeJson(MOVERS_CACHE_PREFIX + path, fresh, this.storage());
      return data;
    } catch (error) {
      if (cached && this.now() - cached.storedAt <= MOVERS_STALE_MS) return cached.data as T;
      throw error;
    }
  }

  clearMemory(): void {
    this.memory.clear();
  }
}
