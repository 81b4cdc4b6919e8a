// Where the session's three keys live. Inside the desktop host: the host's store file
// "session.json" (the user record is mirrored into local storage for the rest of the page).
// Without the store file: the user record in local storage and the tokens in this tab's session
// storage, so a reload keeps the session but closing the tab ends it. Tokens never go to
// local storage.
import { currentBridge } from '../core/host/commands';
import { loadStoreFile, type HostStoreFile } from '../core/host/store';
import { KEYS, LEGACY_PREFIX } from '../core/persistence/keys';
import { localArea, readText, removeKey, sessionArea, writeText, type KeyValueArea } from '../core/persistence/storage';
import { debugLog, warnLog } from '../core/telemetry/diagnosticLog';

export const SESSION_STORE_FILE = 'session.json';
/** The connecting screen is showing meanwhile; a slow disk must not look like a signed-out user. */
export const STORE_OPEN_WAIT_MS = 15_000;

export interface PersistedSession {
  accessToken?: string;
  refreshToken?: string;
  userText?: string;
}

export interface SessionPersistenceOptions {
  loadStore?: () => Promise<HostStoreFile>;
  local?: () => KeyValueArea | null;
  tab?: () => KeyValueArea | null;
  openWaitMs?: number;
}

const STALE_RESOURCE = /resource id \d+ is invalid/i;

function isStaleResource(error: unknown): boolean {
  const text = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return STALE_RESOURCE.test(text);
}

type TokenKey = 'accessToken' | 'refreshToken';

export function createSessionPersistence(options: SessionPersistenceOptions = {}) {
  const loadStore =
    options.loadStore ?? (currentBridge() ? () => loadStoreFile(SESSION_STORE_FILE) : undefined);
  const local = options.local ?? localArea;
  const tab = options.tab ?? sessionArea;
  const openWaitMs = options.openWaitMs ?? STORE_OPEN_WAIT_MS;
  const memory: Partial<Record<TokenKey, string>> = {};
  let opening: Promise<HostStoreFile | null> | null = null;

  function openStore(): Promise<HostStoreFile | null> {
    if (!loadStore) return Promise.resolve(null);
    opening ??= new Promise<HostStoreFile | null>((resolve) => {
      let settled = false;
      const timer = setTimeout(() => {
        settled = true;
        warnLog('session', 'the session store did not open in time; this run keeps the session in the page');
        resolve(null);
      }, openWaitMs);
      loadStore().then(
        (store) => {
          clearTimeout(timer);
          if (settled) void store.close().catch(() => undefined);
          else resolve(store);
          settled = true;
        },
        (error) => {
          clearTimeout(timer);
          if (!settled) warnLog('session', 'the session store could not be opened', error);
          settled = true;
          resolve(null);
        },
      );
    });
    return opening;
  }

  /** Runs a store operation; a stale resource id means the store is gone for this operation. */
  async function withStore<T>(operation: (store: HostStoreFile) => Promise<T>): Promise<{ used: boolean; value?: T }> {
    const store = await openStore();
    if (!store) return { used: false };
    try {
      return { used: true, value: await operation(store) };
    } catch (error) {
      if (isStaleResource(error)) return { used: false };
      throw error;
    }
  }

  function tabTokens(): Partial<Record<TokenKey, string>> {
    const text = readText(KEYS.tabSession, tab());
    if (!text) return {};
    try {
      const parsed = JSON.parse(text) as Record<string, unknown>;
      return {
        accessToken: typeof parsed.accessToken === 'string' ? parsed.accessToken : undefined,
        refreshToken: typeof parsed.refreshToken === 'string' ? parsed.refreshToken : undefined,
      };
    } catch {
      return {};
    }
  }

  function writeTabTokens(tokens: Partial<Record<TokenKey, string>>): void {
    if (tokens.accessToken || tokens.refreshToken) writeText(KEYS.tabSession, JSON.stringify(tokens), tab());
    else removeKey(KEYS.tabSession, tab());
  }

  /** Tokens left by the former product name move into the session's own place once. */
  async function adoptLegacyTokens(): Promise<void> {
    const area = local();
    const legacy: Partial<Record<TokenKey, string>> = {};
    for (const name of ['accessToken', 'refreshToken'] as const) {
      const value = readText(`${LEGACY_PREFIX}${name}`, area);
      if (value) legacy[name] = value;
    }
    if (!legacy.accessToken && !legacy.refreshToken) return;
    const stored = await withStore(async (store) => {
      for (const name of ['accessToken', 'refreshToken'] as const) {
        if (legacy[name] && (await store.get<string>(KEYS[name])) === undefined) await store.set(KEYS[name], legacy[name]);
      }
      await store.save();
    });
    if (!stored.used) {
      Object.assign(memory, legacy);
      writeTabTokens({ ...legacy, ...tabTokens() });
    }
    for (const name of ['accessToken', 'refreshToken'] as const) removeKey(`${LEGACY_PREFIX}${name}`, area);
    debugLog('session', 'moved the former session tokens out of local storage');
  }

  async function read(): Promise<PersistedSession> {
    await adoptLegacyTokens();
    const fromStore = await withStore(async (store) => ({
      accessToken: await store.get<string>(KEYS.accessToken),
      refreshToken: await store.get<string>(KEYS.refreshToken),
      userText: await store.get<string>(KEYS.user),
    }));
    if (fromStore.used && fromStore.value) {
      const value = fromStore.value;
      return {
        accessToken: typeof value.accessToken === 'string' ? value.accessToken : undefined,
        refreshToken: typeof value.refreshToken === 'string' ? value.refreshToken : undefined,
        userText: typeof value.userText === 'string' ? value.userText : readText(KEYS.user, local()) ?? undefined,
      };
    }
    const fromTab = tabTokens();
    return {
      accessToken: memory.accessToken ?? fromTab.accessToken,
      refreshToken: memory.refreshToken ?? fromTab.refreshToken,
      userText: readText(KEYS.user, local()) ?? undefined,
    };
  }

  async function write(accessToken: string, refreshToken: string, user: unknown): Promise<void> {
    const userText = JSON.stringify(user);
    writeText(KEYS.user, userText, local());
    const stored = await withStore(async (store) => {
      await store.set(KEYS.accessToken, accessToken);
      await store.set(KEYS.refreshToken, refreshToken);
      await store.set(KEYS.user, userText);
      await store.save();
    });
    memory.accessToken = accessToken;
    memory.refreshToken = refreshToken;
    if (!stored.used) writeTabTokens({ accessToken, refreshToken });
  }

  async function clear(): Promise<void> {
    delete memory.accessToken;
    delete memory.refreshToken;
    removeKey(KEYS.tabSession, tab());
    removeKey(KEYS.user, local());
    await withStore(async (store) => {
      await store.delete(KEYS.accessToken);
      await store.delete(KEYS.refreshToken);
      await store.delete(KEYS.user);
      await store.save();
    });
  }

  return { read, write, clear, openStore };
}

export type SessionPersistence = ReturnType<typeof createSessionPersistence>;
