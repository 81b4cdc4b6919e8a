import { describe, expect, it, vi } from 'vitest';
import { isChunkLoadError, loadWithRecovery } from './chunkRecovery';
import { migrateLegacyKeys } from './migrateLegacyKeys';
import { memoryArea } from './storage';

describe('migrateLegacyKeys', () => {
  it('moves the listed names and the dashboard keys, leaving tokens for the session store', () => {
    const area = memoryArea({
      'kestrun:accessToken': 'A',
      'kestrun:refreshToken': 'R',
      'kestrun:user': '{"id":"u"}',
      'kestrun:watchlist': '["AAPL"]',
      'kestrun:dashboard-layout-v3': '{}',
      'kestrun:dashboard:widget-1': '{"x":1}',
      'kestrun:dashboard:widget-2': '{"x":2}',
      'kestrun:other': 'stays',
    });
    expect(migrateLegacyKeys(area)).toBe(5);
    expect(Object.fromEntries(area.data)).toEqual({
      'kestrun:accessToken': 'A',
      'kestrun:refreshToken': 'R',
      'kestrun:other': 'stays',
      'vexa:user': '{"id":"u"}',
      'vexa:watchlist': '["AAPL"]',
      'vexa:dashboard-layout-v3': '{}',
      'vexa:dashboard:widget-1': '{"x":1}',
      'vexa:dashboard:widget-2': '{"x":2}',
      'vexa:legacy-migration-done-v1': '1',
    });
  });

  it('runs once: legacy keys that reappear after the move stay where they are', () => {
    const area = memoryArea({ 'kestrun:watchlist': '["OLD"]' });
    expect(migrateLegacyKeys(area)).toBe(1);
    area.setItem('kestrun:watchlist', '["AGAIN"]');
    area.setItem('kestrun:dashboard:a', '1');
    expect(migrateLegacyKeys(area)).toBe(0);
    expect(area.data.get('vexa:watchlist')).toBe('["OLD"]');
    expect(area.data.has('vexa:dashboard:a')).toBe(false);
  });

  it('never overwrites a key the current product already holds', () => {
    const area = memoryArea({
      'vexa:user': '{"id":"current"}',
      'vexa:dashboard:w': 'new',
      'kestrun:user': '{"id":"old"}',
      'kestrun:dashboard:w': 'old',
      'kestrun:watchlist': '["MOVED"]',
    });
    expect(migrateLegacyKeys(area)).toBe(1);
    expect(area.data.get('vexa:user')).toBe('{"id":"current"}');
    expect(area.data.get('vexa:dashboard:w')).toBe('new');
    expect(area.data.get('vexa:watchlist')).toBe('["MOVED"]');
  });

  it('survives a missing storage area', () => {
    expect(migrateLegacyKeys(null)).toBe(0);
  });
});

describe('chunk-load recovery', () => {
  const chunkError = new TypeError('Failed to fetch dynamically imported module: /assets/panel-1.js');

  it('recognises only chunk-load failures', () => {
    expect(isChunkLoadError(chunkError)).toBe(true);
    expect(isChunkLoadError(new TypeError('Importing a module script failed.'))).toBe(true);
    expect(isChunkLoadError(new Error('boom'))).toBe(false);
  });

  it('reloads once per run, then lets a second failure through', async () => {
    const session = memoryArea();
    const reload = vi.fn();
    const env = { area: () => session, reload };
    void loadWithRecovery(() => Promise.reject(chunkError), env);
    await vi.waitFor(() => expect(reload).toHaveBeenCalledTimes(1));
    expect(session.data.get('vexa:lazy-reload-once')).toBe('1');
    // After the reload the flag is still set for this run: no second reload.
    await expect(loadWithRecovery(() => Promise.reject(chunkError), env)).rejects.toBe(chunkError);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('clears the flag once a chunk has loaded, and never reloads for other errors', async () => {
    const session = memoryArea({ 'vexa:lazy-reload-once': '1' });
    const reload = vi.fn();
    await expect(loadWithRecovery(async () => 'module', { area: () => session, reload })).resolves.toBe('module');
    expect(session.data.has('vexa:lazy-reload-once')).toBe(false);
    await expect(loadWithRecovery(() => Promise.reject(new Error('syntax')), { area: () => session, reload })).rejects.toThrow('syntax');
    expect(reload).not.toHaveBeenCalled();
  });
});
