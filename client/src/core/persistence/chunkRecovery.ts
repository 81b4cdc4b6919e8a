// A code chunk that fails to load (usually a deploy replaced it) gets one page reload per run.
// The flag lives in session storage for the whole run and is cleared only once a chunk has loaded
// or the page has been stable for a while, so a chunk that always fails cannot reload forever.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { KEYS } from './keys';
import { readText, removeKey, sessionArea, writeText, type KeyValueArea } from './storage';

export const STABLE_AFTER_MS = 30_000;
const CHUNK_FAILURE = /Failed to fetch dynamically imported module|Importing a module script failed/;

export function isChunkLoadError(error: unknown): boolean {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return CHUNK_FAILURE.test(message);
}

export interface RecoveryEnv {
  area: () => KeyValueArea | null;
  reload: () => void;
}

const defaultEnv: RecoveryEnv = {
  area: sessionArea,
  reload: () => window.location.reload(),
};

/** Loads a chunk; on a chunk-load failure reloads the page once per run, else lets the error through. */
export async function loadWithRecovery<T>(load: () => Promise<T>, env: RecoveryEnv = defaultEnv): Promise<T> {
  try {
    const module = await load();
    removeKey(KEYS.lazyReloadOnce, env.area());
    return module;
  } catch (error) {
    if (isChunkLoadError(error) && readText(KEYS.lazyReloadOnce, env.area()) !== '1') {
      writeText(KEYS.lazyReloadOnce, '1', env.area());
      env.reload();
      return new Promise<T>(() => undefined);
    }
    throw error;
  }
}

/** React.lazy with the recovery above. */
export function lazyWithRecovery<P extends object>(
  load: () => Promise<{ default: ComponentType<P> }>,
): LazyExoticComponent<ComponentType<P>> {
  return lazy(() => loadWithRecovery(load));
}

/** Called once rendering has started: clears the flag after a stable period. */
export function scheduleReloadFlagClear(env: RecoveryEnv = defaultEnv, afterMs = STABLE_AFTER_MS): () => void {
  const timer = setTimeout(() => removeKey(KEYS.lazyReloadOnce, env.area()), afterMs);
  return () => clearTimeout(timer);
}
