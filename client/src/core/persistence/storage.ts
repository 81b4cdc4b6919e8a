// Guarded access to the web view's key-value storage: a missing area, unreadable JSON or a
// full quota never reaches the caller; reads fall back to the default and writes are dropped.

export type KeyValueArea = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> &
  Partial<Pick<Storage, 'key' | 'length'>>;

function area(name: 'localStorage' | 'sessionStorage'): KeyValueArea | null {
  try {
    return typeof window !== 'undefined' ? window[name] : null;
  } catch {
    return null;
  }
}

export const localArea = (): KeyValueArea | null => area('localStorage');
export const sessionArea = (): KeyValueArea | null => area('sessionStorage');

export function readText(key: string, store: KeyValueArea | null = localArea()): string | null {
  try {
    return store ? store.getItem(key) : null;
  } catch {
    return null;
  }
}

export function writeText(key: string, value: string, store: KeyValueArea | null = localArea()): void {
  try {
    store?.setItem(key, value);
  } catch {
    // Storage full or unavailable: the value simply is not kept.
  }
}

export function removeKey(key: string, store: KeyValueArea | null = localArea()): void {
  try {
    store?.removeItem(key);
  } catch {
    // Nothing to do: the key stays until the storage works again.
  }
}

export function readJson<T>(key: string, fallback: T, store: KeyValueArea | null = localArea()): T {
  const text = readText(key, store);
  if (text === null) return fallback;
  try {
    return JSON.parse(text) as T;
  } catch {
    return fallback;
  }
}

export function writeJson(key: string, value: unknown, store: KeyValueArea | null = localArea()): void {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return;
  }
  writeText(key, text, store);
}

/** Every key currently in the area; empty when it cannot be listed. */
export function listKeys(store: KeyValueArea | null = localArea()): string[] {
  const keys: string[] = [];
  try {
    if (!store || typeof store.key !== 'function' || typeof store.length !== 'number') return keys;
    for (let i = 0; i < store.length; i += 1) {
      const key = store.key(i);
      if (key !== null) keys.push(key);
    }
  } catch {
    // A storage that cannot be listed has nothing to offer.
  }
  return keys;
}

/** In-memory area with the Storage surface, for tests and for pages without storage. */
export function memoryArea(initial: Record<string, string> = {}): KeyValueArea & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k) => (data.has(k) ? data.get(k)! : null),
    setItem: (k, v) => void data.set(k, String(v)),
    removeItem: (k) => void data.delete(k),
    key: (i) => [...data.keys()][i] ?? null,
    get length() {
      return data.size;
    },
  };
}
