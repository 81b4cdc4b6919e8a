import { afterEach, describe, expect, it, vi } from 'vitest';
import { setHostBridgeForTesting } from '../core/host/commands';
import { loadStoreFile } from '../core/host/store';
import { createFakeBridge, fakeStorePlugin } from '../core/host/testing/fakeBridge';
import { memoryArea } from '../core/persistence/storage';
import { createSessionPersistence } from './sessionPersistence';

const user = { id: 'u1', email: 'a@b.c', role: 'USER' };

function hostSetup() {
  const bridge = createFakeBridge();
  const plugin = fakeStorePlugin(bridge);
  setHostBridgeForTesting(bridge);
  const local = memoryArea();
  const tab = memoryArea();
  const make = () =>
    createSessionPersistence({ loadStore: () => loadStoreFile('session.json'), local: () => local, tab: () => tab });
  return { bridge, plugin, local, tab, make };
}

describe('session persistence in the host', () => {
  afterEach(() => setHostBridgeForTesting(undefined));

  it('keeps tokens in the store file and only the user record in local storage', async () => {
    const { plugin, local, tab, make } = hostSetup();
    await make().write('A1', 'R1', user);
    const file = plugin.files.get('session.json')!;
    expect(Object.fromEntries(file)).toEqual({
      'vexa:accessToken': 'A1',
      'vexa:refreshToken': 'R1',
      'vexa:user': JSON.stringify(user),
    });
    expect([...local.data.keys()]).toEqual(['vexa:user']);
    expect(tab.data.size).toBe(0);
    // A new page (after a restart) reads the same file.
    await expect(make().read()).resolves.toEqual({ accessToken: 'A1', refreshToken: 'R1', userText: JSON.stringify(user) });
  });

  it('removes the three keys from the file on clear', async () => {
    const { plugin, local, make } = hostSetup();
    const persistence = make();
    await persistence.write('A1', 'R1', user);
    await persistence.clear();
    expect(plugin.files.get('session.json')!.size).toBe(0);
    expect(local.data.size).toBe(0);
  });

  it('opens the file once and waits for a slow opening instead of starting signed out', async () => {
    vi.useFakeTimers();
    try {
      const { bridge, plugin, local, tab } = hostSetup();
      plugin.files.set('session.json', new Map<string, unknown>([['vexa:accessToken', 'A1'], ['vexa:refreshToken', 'R1'], ['vexa:user', '{}']]));
      let release!: () => void;
      const slow = new Promise<void>((resolve) => (release = resolve));
      const load = vi.fn(async () => {
        await slow;
        return loadStoreFile('session.json');
      });
      const persistence = createSessionPersistence({ loadStore: load, local: () => local, tab: () => tab });
      const reading = persistence.read();
      await vi.advanceTimersByTimeAsync(5000);
      release();
      await expect(reading).resolves.toMatchObject({ accessToken: 'A1', refreshToken: 'R1' });
      await persistence.read();
      expect(load).toHaveBeenCalledTimes(1);
      expect(bridge.calls.filter((c) => c.command === 'plugin:store|load')).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it('falls back to the page for an operation whose resource id went stale', async () => {
    const { plugin, tab, make } = hostSetup();
    const persistence = make();
    await persistence.read();
    plugin.dropAll();
    await persistence.write('A1', 'R1', user);
    expect(JSON.parse(tab.data.get('vexa:tab-session')!)).toEqual({ accessToken: 'A1', refreshToken: 'R1' });
  });

  it('lets any other store error through', async () => {
    const { bridge, make } = hostSetup();
    const persistence = make();
    await persistence.read();
    bridge.handle('plugin:store|set', () => {
      throw new Error('disk full');
    });
    await expect(persistence.write('A1', 'R1', user)).rejects.toThrow('disk full');
  });

  it('moves tokens of the former product name into the file and out of local storage', async () => {
    const { plugin, local, make } = hostSetup();
    local.setItem('kestrun:accessToken', 'OLD-A');
    local.setItem('kestrun:refreshToken', 'OLD-R');
    local.setItem('vexa:user', JSON.stringify(user));
    await expect(make().read()).resolves.toMatchObject({ accessToken: 'OLD-A', refreshToken: 'OLD-R' });
    expect(plugin.files.get('session.json')!.get('vexa:refreshToken')).toBe('OLD-R');
    expect(local.data.has('kestrun:accessToken')).toBe(false);
    expect(local.data.has('kestrun:refreshToken')).toBe(false);
  });
});

describe('session persistence without the host', () => {
  it('keeps tokens for the tab only, never in local storage', async () => {
    const local = memoryArea();
    const tab = memoryArea();
    const persistence = createSessionPersistence({ loadStore: undefined, local: () => local, tab: () => tab });
    await persistence.write('A1', 'R1', user);
    expect([...local.data.keys()]).toEqual(['vexa:user']);
    const reloaded = createSessionPersistence({ loadStore: undefined, local: () => local, tab: () => tab });
    await expect(reloaded.read()).resolves.toEqual({ accessToken: 'A1', refreshToken: 'R1', userText: JSON.stringify(user) });
    const newTab = createSessionPersistence({ loadStore: undefined, local: () => local, tab: () => memoryArea() });
    await expect(newTab.read()).resolves.toEqual({ accessToken: undefined, refreshToken: undefined, userText: JSON.stringify(user) });
  });

  it('uses the page when the store file fails to open', async () => {
    const local = memoryArea();
    const tab = memoryArea();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const persistence = createSessionPersistence({
      loadStore: () => Promise.reject(new Error('no such plugin')),
      local: () => local,
      tab: () => tab,
    });
    await persistence.write('A1', 'R1', user);
    expect(tab.data.has('vexa:tab-session')).toBe(true);
    expect(warn).toHaveBeenCalled();
  });
});
