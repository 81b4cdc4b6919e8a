// A per-installation identifier, created once and kept in local storage.
import { KEYS } from '../persistence/keys';

export const DEVICE_ID_KEY = KEYS.deviceId;

export interface DeviceIdSources {
  randomUUID?: () => string;
  now: () => number;
  random: () => number;
}

type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem'>;

function fallbackId(sources: DeviceIdSources): string {
  let suffix = '';
  for (let i = 0; i < 8; i += 1) suffix += Math.floor(sources.random() * 36).toString(36);
  return `vexa-${sources.now().toString(36)}-${suffix}`;
}

/** Reads the stored id or creates and stores a new one; undefined when the storage cannot be used. */
export function loadDeviceId(storage: KeyValueStorage | null | undefined, sources: DeviceIdSources): string | undefined {
  if (!storage) return undefined;
  try {
    const existing = storage.getItem(DEVICE_ID_KEY);
    if (existing) return existing;
    const created = sources.randomUUID ? sources.randomUUID() : fallbackId(sources);
    storage.setItem(DEVICE_ID_KEY, created);
    return created;
  } catch {
    return undefined;
  }
}

function localStorageOrNull(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

const cryptoUUID =
  typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function' ? () => crypto.randomUUID() : undefined;

export const deviceId: string | undefined = loadDeviceId(localStorageOrNull(), {
  randomUUID: cryptoUUID,
  now: Date.now,
  random: Math.random,
});
