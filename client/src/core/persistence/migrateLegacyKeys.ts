// Moves keys left by the product's former name to the current prefix, once, before anything
// renders. Session tokens are not moved into local storage: the session picks them up from their
// old keys and puts them where tokens belong. A key the current product already holds is never
// overwritten, and a flag marks the move as done so that legacy keys reappearing later (an old
// build run again, a restored profile) cannot overwrite newer settings.
import { CURRENT_PREFIX, KEYS, LEGACY_NAMES, LEGACY_PREFIX, TOKEN_NAMES } from './keys';
import { listKeys, localArea, readText, removeKey, writeText, type KeyValueArea } from './storage';

const LEGACY_DASHBOARD_PREFIX = `${LEGACY_PREFIX}dashboard:`;

/** Moves one key unless the current name is taken; the legacy key goes either way. */
function moveKey(from: string, to: string, area: KeyValueArea): boolean {
  const value = readText(from, area);
  if (value === null) return false;
  const free = readText(to, area) === null;
  if (free) writeText(to, value, area);
  removeKey(from, area);
  return free;
}

/** Returns the number of keys moved. */
export function migrateLegacyKeys(area: KeyValueArea | null = localArea()): number {
  if (!area) return 0;
  if (readText(KEYS.legacyMigrationDone, area) === '1') return 0;
  let moved = 0;
  for (const name of LEGACY_NAMES) {
    if (TOKEN_NAMES.has(name)) continue;
    if (moveKey(`${LEGACY_PREFIX}${name}`, `${CURRENT_PREFIX}${name}`, area)) moved += 1;
  }
  const dashboardKeys = listKeys(area).filter((key) => key.startsWith(LEGACY_DASHBOARD_PREFIX));
  for (const key of dashboardKeys) {
    if (moveKey(key, `${CURRENT_PREFIX}${key.slice(LEGACY_PREFIX.length)}`, area)) moved += 1;
  }
  writeText(KEYS.legacyMigrationDone, '1', area);
  if (moved > 0) console.info(`[Vexa:storage] moved ${moved} key(s) from the former product name`);
  return moved;
}
