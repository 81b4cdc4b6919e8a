// Moves keys left by the product's former name to the current prefix, once, before anything
// renders. Session tokens are not moved into local storage: the session picks them up from their
// old keys and puts them where tokens belong.
import { CURRENT_PREFIX, KEYS, LEGACY_NAMES, LEGACY_PREFIX, TOKEN_NAMES } from './keys';
import { listKeys, localArea, readText, removeKey, writeText, type KeyValueArea } from './storage';

const LEGACY_DASHBOARD_PREFIX = `${LEGACY_PREFIX}dashboard:`;

/** Returns the number of keys moved. */
export function migrateLegacyKeys(area: KeyValueArea | null = localArea()): number {
  if (!area) return 0;
  // A current session means the move already happened (or was never needed).
  if (readText(KEYS.accessToken, area) !== null || readText(KEYS.user, area) !== null) return 0;
  let moved = 0;
  for (const name of LEGACY_NAMES) {
    if (TOKEN_NAMES.has(name)) continue;
    const value = readText(`${LEGACY_PREFIX}${name}`, area);
    if (value === null) continue;
    writeText(`${CURRENT_PREFIX}${name}`, value, area);
    removeKey(`${LEGACY_PREFIX}${name}`, area);
    moved += 1;
  }
  const dashboardKeys = listKeys(area).filter((key) => key.startsWith(LEGACY_DASHBOARD_PREFIX));
  for (const key of dashboardKeys) {
    const value = readText(key, area);
    if (value === null) continue;
    writeText(`${CURRENT_PREFIX}${key.slice(LEGACY_PREFIX.length)}`, value, area);
    moved += 1;
  }
  for (const key of dashboardKeys) removeKey(key, area);
  if (moved > 0) console.info(`[Vexa:storage] moved ${moved} key(s) from the former product name`);
  return moved;
}
