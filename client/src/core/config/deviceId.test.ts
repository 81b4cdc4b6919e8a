import { describe, expect, it } from 'vitest';
import { DEVICE_ID_KEY, loadDeviceId } from './deviceId';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
  };
}

const fixedSources = { now: () => 1_700_000_000_000, random: () => 0.5 };

describe('loadDeviceId', () => {
  it('keeps an id once stored', () => {
    const storage = memoryStorage({ [DEVICE_ID_KEY]: 'existing-id' });
    expect(loadDeviceId(storage, { ...fixedSources, randomUUID: () => 'new' })).toBe('existing-id');
  });

  it('creates a UUID and stores it', () => {
    const storage = memoryStorage();
    const id = loadDeviceId(storage, { ...fixedSources, randomUUID: () => '0b6c8f0e-2d5c-4c1e-9a55-3f1f1f1f1f1f' });
    expect(id).toBe('0b6c8f0e-2d5c-4c1e-9a55-3f1f1f1f1f1f');
    expect(storage.data.get(DEVICE_ID_KEY)).toBe(id);
  });

  it('falls back to a time-based id without a UUID generator', () => {
    const id = loadDeviceId(memoryStorage(), fixedSources);
    expect(id).toBe(`vexa-${(1_700_000_000_000).toString(36)}-${'i'.repeat(8)}`);
    expect(id).toMatch(/^vexa-[0-9a-z]+-[0-9a-z]{8}$/);
  });

  it.each([
    ['no storage area', null],
    ['storage that throws on read', { getItem: () => { throw new Error('denied'); }, setItem: () => undefined }],
    ['storage that throws on write', { getItem: () => null, setItem: () => { throw new Error('quota'); } }],
  ])('leaves the id absent with %s', (_name, storage) => {
    expect(loadDeviceId(storage, fixedSources)).toBeUndefined();
  });
});
