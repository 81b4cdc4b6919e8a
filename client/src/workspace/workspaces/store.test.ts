// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useWorkspaceStore } from './useWorkspaceStore';
import * as operations from './operations';

const KEY = 'vexa:workspaces-v2';
const ACTIVE = 'vexa:workspaces-active-v2';
const LAYOUT = 'vexa:dashboard-layout-v14';
const GROUPS = 'vexa:watchlist-groups-v1';

/** The store read again from the storage as it is now, as at a start of the client. */
async function load() {
  useWorkspaceStore.getState().reload();
  return { useWorkspaceStore, ...operations };
}

function toasts(): Array<{ kind: string; message: string }> {
  const seen: Array<{ kind: string; message: string }> = [];
  window.addEventListener('vexa:toast', (e) => seen.push((e as CustomEvent).detail));
  return seen;
}

const record = (id: string, name: string, snapshot: object = {}) => ({ id, name, createdAt: 1, updatedAt: 1, snapshot });

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('loading', () => {
  it('creates the two desks on a first run, but not when the user emptied the list', async () => {
    await load();
    expect(useWorkspaceStore.getState().workspaces.map((w) => w.name)).toEqual(['Macro desk', 'Crypto trader']);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toHaveLength(2);
    localStorage.setItem(KEY, '[]');
    await load();
    expect(useWorkspaceStore.getState().workspaces).toEqual([]);
  });

  it('keeps the valid records and an active id only when it names one of them', async () => {
    localStorage.setItem(KEY, JSON.stringify([record('a', 'A'), { id: 'b', name: 'B', updatedAt: 1, snapshot: {} }]));
    localStorage.setItem(ACTIVE, 'b');
    await load();
    expect(useWorkspaceStore.getState().workspaces.map((w) => w.id)).toEqual(['a']);
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBeNull();
  });
});

describe('store operations', () => {
  beforeEach(() => localStorage.setItem(KEY, JSON.stringify([record('a', 'Alpha'), record('b', 'Beta')])));

  it('refuses an over-cap snapshot with the cap message and keeps the list', async () => {
    await load();
    const seen = toasts();
    const id = useWorkspaceStore.getState().createWorkspace('Big', { snapshot: { templateId: 'x'.repeat(262_144) } });
    expect(id).toBe('');
    expect(useWorkspaceStore.getState().workspaces).toHaveLength(2);
    expect(seen).toEqual([{ kind: 'error', message: 'Cannot save workspace: snapshot exceeds 256 KiB cap.' }]);
    expect(useWorkspaceStore.getState().updateSnapshot('a', { templateId: 'x'.repeat(262_144) })).toBe('over-cap');
    expect(useWorkspaceStore.getState().workspaces[0].snapshot).toEqual({});
  });

  it('names a blank workspace, merges snapshots field by field, and deletes the active one', async () => {
    await load();
    const s = () => useWorkspaceStore.getState();
    const id = s().createWorkspace('   ', { icon: 'Zap', snapshot: { templateId: 't', watchlistSymbols: ['A'] }, activate: true });
    expect(id).toMatch(/^ws-\d+-\d+$/);
    expect(s().getActive()).toMatchObject({ name: 'Untitled workspace', icon: 'Zap' });
    expect(localStorage.getItem(ACTIVE)).toBe(id);
    expect(s().updateSnapshot(id, { watchlistSymbols: ['B'] })).toBe('saved');
    expect(s().getActive()!.snapshot).toEqual({ templateId: 't', watchlistSymbols: ['B'] });
    expect(s().updateSnapshot('nope', {})).toBe('unknown');
    s().rename(id, '  ');
    s().rename(id, ' Renamed ');
    expect(s().getActive()!.name).toBe('Renamed');
    s().switchTo('nope');
    expect(s().activeWorkspaceId).toBe(id);
    s().deleteWorkspace(id);
    expect(s().activeWorkspaceId).toBeNull();
    expect(localStorage.getItem(ACTIVE)).toBeNull();
    expect(JSON.parse(localStorage.getItem(KEY)!).map((w: { id: string }) => w.id)).toEqual(['a', 'b']);
  });

  it('does not announce a save that the storage refused', async () => {
    const { saveCurrentWorkspace } = await load();
    useWorkspaceStore.getState().switchTo('a');
    const saved = vi.fn();
    window.addEventListener('vexa:workspace-saved', saved);
    const seen = toasts();
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === KEY) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, key, value);
    });
    expect(saveCurrentWorkspace()).toBe(false);
    expect(saved).not.toHaveBeenCalled();
    expect(seen.map((t) => t.kind)).toEqual(['error']);
    expect(seen[0].message).toContain('storage on this device is full');
    vi.restoreAllMocks();
    expect(saveCurrentWorkspace()).toBe(true);
    expect(saved).toHaveBeenCalledTimes(1);
    window.removeEventListener('vexa:workspace-saved', saved);
  });
});

describe('activation and templates', () => {
  it('leaves the stand-alone layout alone and an empty watchlist snapshot does not empty the list', async () => {
    localStorage.setItem(LAYOUT, JSON.stringify({ lg: [{ i: 'news', x: 0, y: 0, w: 3, h: 7 }] }));
    localStorage.setItem(GROUPS, JSON.stringify([{ id: 'g1', name: 'Main', symbols: ['AAPL', 'MSFT'] }]));
    localStorage.setItem(KEY, JSON.stringify([record('a', 'No layout', { watchlistSymbols: [] }), record('b', 'Seeded', { watchlistSymbols: ['BTC-USD'] })]));
    const { activateWorkspace, detachWorkspace } = await load();
    activateWorkspace('a');
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe('a');
    expect(JSON.parse(localStorage.getItem(GROUPS)!)[0].symbols).toEqual(['AAPL', 'MSFT']);
    activateWorkspace('b');
    expect(JSON.parse(localStorage.getItem(GROUPS)!)[0].symbols).toEqual(['BTC-USD']);
    detachWorkspace();
    expect(JSON.parse(localStorage.getItem(LAYOUT)!).lg[0].i).toBe('news');
    activateWorkspace('unknown');
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBeNull();
  });

  it('reuses the workspace made from a template, even after a rename', async () => {
    localStorage.setItem(KEY, '[]');
    const { applyDashboardTemplate } = await load();
    const first = applyDashboardTemplate('macro', { createWorkspace: true })!;
    useWorkspaceStore.getState().rename(first.workspaceId!, 'My macro');
    useWorkspaceStore.getState().switchTo(null);
    const second = applyDashboardTemplate('macro', { createWorkspace: true })!;
    expect(second.workspaceId).toBe(first.workspaceId);
    expect(useWorkspaceStore.getState().workspaces).toHaveLength(1);
    expect(useWorkspaceStore.getState().activeWorkspaceId).toBe(first.workspaceId);
    expect(applyDashboardTemplate('nope')).toBeNull();
  });

  it('applies a template to the stand-alone layout at once when no workspace is active, seeding an empty list', async () => {
    localStorage.setItem(KEY, '[]');
    localStorage.setItem(GROUPS, JSON.stringify([{ id: 'g1', name: 'Main', symbols: [] }]));
    const { applyDashboardTemplate, APPLY_TEMPLATE_EVENT } = await load();
    const applied = vi.fn();
    window.addEventListener(APPLY_TEMPLATE_EVENT, (e) => applied((e as CustomEvent).detail));
    const result = applyDashboardTemplate('crypto', { seedWatchlistIfEmpty: true })!;
    expect(result).toEqual({ templateId: 'crypto', workspaceId: null, watchlistSeeded: true });
    const stored = JSON.parse(localStorage.getItem(LAYOUT)!);
    expect(stored.lg.map((i: { i: string }) => i.i)).toEqual(['crypto', 'crypto-fear-greed', 'tv-widgets', 'onchain-panel', 'prediction-markets', 'news', 'global-markets']);
    expect(applied.mock.calls[0][0].layouts).toEqual(stored);
    expect(JSON.parse(localStorage.getItem(GROUPS)!)[0].symbols).toEqual(['BTC-USD', 'ETH-USD', 'SOL-USD', 'AVAX-USD', 'LINK-USD']);
    expect(applyDashboardTemplate('macro', { seedWatchlistIfEmpty: true })!.watchlistSeeded).toBe(false);
  });
});
