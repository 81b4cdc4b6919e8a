import { describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../../core/persistence/storage';
import { applyBackup, mergeWatchlists } from './applyBackup';
import { backupFileName, exportBackup, exportedItemCount } from './exportBackup';
import type { MemoryFactsApi } from './memoryFacts';
import { parseBackup } from './parseBackup';
import { storageAccessors, type BackupAccessors } from './sections';
import type { Backup } from './types';

const ws = (id: string, name = id) => ({ id, name, createdAt: 1, updatedAt: 2, snapshot: {} });
const pin = (id: string) => ({ id, title: id, kind: 'chart' as const, createdAt: 1 });
const tab = (id: string) => ({ id, component: 'asset', tabComponent: 'assetTab', title: id, params: {} });

function backup(sections: Backup['sections']): Backup {
  return { version: 1, exportedAt: '2026-01-02T03:04:05.000Z', sections };
}

describe('parseBackup', () => {
  it.each([
    ['{', 'invalid_json', /^Could not parse JSON: /],
    ['[]', 'missing_required', /^Backup file must be a JSON object$/],
    ['{"version":2,"exportedAt":"x","sections":{}}', 'unsupported_version', /^Unsupported backup version: 2\. Only version 1 is supported\.$/],
    ['{"version":1,"sections":{}}', 'missing_required', /^Backup file is missing required field "exportedAt"$/],
    ['{"version":1,"exportedAt":"x","sections":[]}', 'missing_required', /^Backup file is missing required field "sections"$/],
  ])('refuses %s with %s', (text, reason, message) => {
    const result = parseBackup(text);
    expect(result).toMatchObject({ ok: false, reason });
    expect(result.ok ? '' : result.message).toMatch(message);
  });

  it('drops sections of the wrong type and bad entries inside lists', () => {
    const result = parseBackup(
      JSON.stringify({
        version: 1,
        exportedAt: 'x',
        appVersion: '1.0.30',
        sections: {
          workspaces: { workspaces: [ws('a'), { id: 'b', name: 'B' }], activeWorkspaceId: 5 },
          dashboardPins: [pin('p'), { ...pin('q'), kind: 'video' }],
          dashboardLayout: { lg: [{ i: 'w1' }, { x: 1 }] },
          newsFilters: { symbols: [], limit: '10' },
          watchlistSymbols: ['AAPL', 3, 'MSFT'],
          watchlistGroups: { activeId: 'g1', groups: [{ id: 'g1', name: 'Main', symbols: ['AAPL', null] }, { id: '', name: 'x', symbols: [] }] },
          sidebarWidths: { sidebar: 240, chat: '380' },
          openTabs: { tabs: [tab('t1'), { id: 't2' }], activeTabId: null },
          memoryFacts: [{ id: 'f', type: 'fact', content: 'c', symbols: [] }, { id: 'g' }],
        },
      }),
    );
    expect(result.ok && result.backup).toEqual({
      version: 1,
      exportedAt: 'x',
      appVersion: '1.0.30',
      sections: {
        workspaces: { workspaces: [ws('a')], activeWorkspaceId: null },
        dashboardPins: [pin('p')],
        watchlistSymbols: ['AAPL', 'MSFT'],
        watchlistGroups: { activeId: 'g1', groups: [{ id: 'g1', name: 'Main', symbols: ['AAPL'] }] },
        openTabs: { tabs: [tab('t1')], activeTabId: null },
        memoryFacts: [{ id: 'f', type: 'fact', content: 'c', symbols: [] }],
      },
    });
  });
});

function seeded() {
  const area = memoryArea({
    'vexa:workspaces-v2': JSON.stringify([ws('a', 'mine'), ws('c')]),
    'vexa:workspaces-active-v2': 'c',
    'vexa:dashboard-pins-v1': JSON.stringify([pin('p1')]),
    'vexa:watchlist-groups-v1': JSON.stringify([{ id: 'g1', name: 'Main', symbols: ['AAPL'], itemIdMap: { AAPL: 7 } }, { id: 'g2', name: 'Tech', symbols: ['MSFT'] }]),
    'vexa:active-watchlist-id-v1': 'g1',
    'vexa:openTabs': JSON.stringify([tab('t1')]),
    'vexa:activeTab': 't1',
    'vexa:sidebarWidth': '250',
    'vexa:chatWidth': '400',
  });
  return { area, accessors: storageAccessors(() => area) };
}

const read = (area: ReturnType<typeof memoryArea>, key: string) => JSON.parse(area.data.get(key)!);

describe('applyBackup', () => {
  it('merges workspaces with the backup first, and tabs with the current first', async () => {
    const { area, accessors } = seeded();
    const result = await applyBackup(
      backup({ workspaces: { workspaces: [ws('a', 'theirs'), ws('b')], activeWorkspaceId: null }, openTabs: { tabs: [tab('t1'), tab('t2')], activeTabId: 't2' } }),
      {},
      { accessors, memory: null },
    );
    expect(read(area, 'vexa:workspaces-v2').map((w: { id: string; name: string }) => `${w.id}:${w.name}`)).toEqual(['a:theirs', 'b:b', 'c:c']);
    expect(area.data.get('vexa:workspaces-active-v2')).toBe('c');
    expect(read(area, 'vexa:openTabs').map((t: { id: string }) => t.id)).toEqual(['t1', 't2']);
    expect(area.data.get('vexa:activeTab')).toBe('t2');
    expect(result).toEqual({
      mode: 'merge',
      entries: [
        { section: 'workspaces', status: 'applied', count: 2 },
        { section: 'openTabs', status: 'applied', count: 1 },
      ],
      totalApplied: 3,
    });
  });

  it('keeps every current watchlist when merging groups and deletes nothing', async () => {
    const { area, accessors } = seeded();
    const result = await applyBackup(
      backup({
        watchlistGroups: { activeId: 'g9', groups: [{ id: 'g1', name: 'Main', symbols: ['AAPL', 'NVDA'] }, { id: 'g9', name: 'New', symbols: ['BTC'] }] },
        watchlistSymbols: ['IGNORED'],
      }),
      { mode: 'merge' },
      { accessors, memory: null },
    );
    const groups = read(area, 'vexa:watchlist-groups-v1');
    expect(groups.map((g: { id: string; symbols: string[] }) => [g.id, g.symbols])).toEqual([
      ['g1', ['AAPL', 'NVDA']],
      ['g2', ['MSFT']],
      ['g9', ['BTC']],
    ]);
    expect(groups[0].itemIdMap).toEqual({ AAPL: 7 });
    expect(area.data.get('vexa:active-watchlist-id-v1')).toBe('g1');
    expect(result.entries).toEqual([{ section: 'watchlistSymbols', status: 'applied', count: 2 }]);
  });

  it('replaces all watchlists with the groups in replace mode', async () => {
    const { area, accessors } = seeded();
    const result = await applyBackup(
      backup({ watchlistGroups: { activeId: null, groups: [{ id: 'g5', name: 'Only', symbols: ['A', 'B'] }] } }),
      { mode: 'replace' },
      { accessors, memory: null },
    );
    expect(read(area, 'vexa:watchlist-groups-v1').map((g: { id: string }) => g.id)).toEqual(['g5']);
    expect(area.data.get('vexa:active-watchlist-id-v1')).toBe('g5');
    expect(result.totalApplied).toBe(2);
  });

  it.each([
    ['merge', ['AAPL', 'TSLA'], 1],
    ['replace', ['TSLA', 'AAPL'], 2],
  ] as const)('applies symbols to the active list in %s mode', async (mode, symbols, count) => {
    const { area, accessors } = seeded();
    const result = await applyBackup(backup({ watchlistSymbols: ['TSLA', 'AAPL'] }), { mode }, { accessors, memory: null });
    expect(read(area, 'vexa:watchlist-groups-v1')[0].symbols).toEqual(symbols);
    expect(result.entries[0]).toEqual({ section: 'watchlistSymbols', status: 'applied', count });
  });

  it('records switched-off sections as skipped with their count', async () => {
    const { accessors } = seeded();
    const result = await applyBackup(
      backup({ dashboardPins: [pin('x'), pin('y')], sidebarWidths: { sidebar: 1, chat: 2 }, memoryFacts: [{ id: 'f', type: 't', content: 'c', symbols: [] }] }),
      { sections: { dashboardPins: false } },
      { accessors, memory: null },
    );
    expect(result.entries).toEqual([
      { section: 'dashboardPins', status: 'skipped', count: 2, reason: 'opt_out' },
      { section: 'sidebarWidths', status: 'applied', count: 1 },
      { section: 'memoryFacts', status: 'skipped', count: 1, reason: 'opt_out' },
    ]);
  });

  it('rolls back the workspaces when the pins hit the storage quota', async () => {
    const { area, accessors } = seeded();
    const before = new Map(area.data);
    const quota = Object.assign(new Error('The quota has been exceeded.'), { name: 'QuotaExceededError' });
    const failing: BackupAccessors = {
      ...accessors,
      dashboardPins: { read: accessors.dashboardPins.read, write: () => { throw quota; } },
    };
    const result = await applyBackup(
      backup({ workspaces: { workspaces: [ws('z')], activeWorkspaceId: 'z' }, dashboardPins: [pin('x')], newsFilters: {}, memoryFacts: [{ id: 'f', type: 't', content: 'c', symbols: [] }] }),
      { mode: 'replace', allowMemoryFacts: true, sections: { memoryFacts: true } },
      { accessors: failing, memory: null },
    );
    expect(area.data).toEqual(before);
    expect(result).toEqual({
      mode: 'replace',
      entries: [{ section: 'memoryFacts', status: 'skipped', count: 1, reason: 'memory_failed' }],
      totalApplied: 0,
      rollback: { reason: 'quota_exceeded', section: 'dashboardPins', message: 'The quota has been exceeded.' },
    });
  });

  it('reports any other setter failure as setter_threw', async () => {
    const { accessors } = seeded();
    const failing = { ...accessors, newsFilters: { read: accessors.newsFilters.read, write: () => { throw new Error('bad'); } } };
    const result = await applyBackup(backup({ newsFilters: {} }), {}, { accessors: failing, memory: null });
    expect(result.rollback).toEqual({ reason: 'setter_threw', section: 'newsFilters', message: 'bad' });
  });
});

describe('memory facts in an import', () => {
  const facts = [{ id: 'f1', type: 'fact', content: 'likes tech', symbols: ['AAPL'], extra: 1 }];
  const notFound = () => new Error('POST /memory/facts/replace: 404');

  function memory(overrides: Partial<MemoryFactsApi>): MemoryFactsApi {
    return {
      list: vi.fn(async () => [{ id: 'old', type: 'fact', content: 'kept', symbols: [] }]),
      add: vi.fn(async () => ({ injected: 1, reasons: {} })),
      replace: vi.fn(async () => ({ injected: 1, reasons: {} })),
      clear: vi.fn(async () => undefined),
      ...overrides,
    };
  }

  const run = (api: MemoryFactsApi, mode: 'merge' | 'replace') =>
    applyBackup(backup({ memoryFacts: facts }), { mode, allowMemoryFacts: true, sections: { memoryFacts: true } }, { accessors: seeded().accessors, memory: api });

  it('falls back to clear and add when replace is missing', async () => {
    const api = memory({ replace: vi.fn(async () => Promise.reject(notFound())) });
    const result = await run(api, 'replace');
    expect(api.clear).toHaveBeenCalled();
    expect(api.add).toHaveBeenCalledWith(facts);
    expect(result.entries).toEqual([{ section: 'memoryFacts', status: 'applied', count: 1, memoryReasons: {} }]);
  });

  it('stops before adding when the clear fails', async () => {
    const api = memory({ replace: vi.fn(async () => Promise.reject(notFound())), clear: vi.fn(async () => Promise.reject(new Error('down'))) });
    const result = await run(api, 'replace');
    expect(api.add).not.toHaveBeenCalled();
    expect(result.entries[0]).toMatchObject({ status: 'skipped', reason: 'memory_failed' });
  });

  it('puts the previous facts back when adding fails after the clear', async () => {
    const add = vi.fn().mockRejectedValueOnce(new Error('POST /memory/facts: 500')).mockResolvedValue({ injected: 1, reasons: {} });
    const api = memory({ replace: vi.fn(async () => Promise.reject(notFound())), add });
    const result = await run(api, 'replace');
    expect(add).toHaveBeenLastCalledWith([{ id: 'old', type: 'fact', content: 'kept', symbols: [] }]);
    expect(result.entries[0]).toMatchObject({ status: 'skipped', reason: 'memory_failed' });
  });

  it('reports zero injected as skipped with the reasons', async () => {
    const api = memory({ add: vi.fn(async () => ({ injected: 0, reasons: { duplicate: 1 } })) });
    const result = await run(api, 'merge');
    expect(result.entries[0]).toEqual({ section: 'memoryFacts', status: 'skipped', count: 1, reason: 'rejected', memoryReasons: { duplicate: 1 } });
  });
});

describe('exportBackup', () => {
  it('exports what exists and counts items for the report', async () => {
    const { accessors } = seeded();
    const list = vi.fn(async () => [{ id: 'f', type: 't', content: 'c', symbols: [] }]);
    const result = await exportBackup(true, {
      accessors,
      memory: { list, add: vi.fn(), replace: vi.fn(), clear: vi.fn() },
      now: () => new Date('2026-03-04T05:06:07Z'),
    });
    expect(result.exportedAt).toBe('2026-03-04T05:06:07.000Z');
    expect(Object.keys(result.sections).sort()).toEqual(
      ['memoryFacts', 'newsFilters', 'openTabs', 'sidebarWidths', 'dashboardPins', 'watchlistGroups', 'watchlistSymbols', 'workspaces'].sort(),
    );
    expect(result.sections.sidebarWidths).toEqual({ sidebar: 250, chat: 400 });
    expect(exportedItemCount(result)).toBe(2 + 1 + 1 + 1 + 1);
    // What is exported parses back unchanged.
    expect(parseBackup(JSON.stringify(result))).toEqual({ ok: true, backup: result });
  });

  it('names the file after the local date', () => {
    expect(backupFileName(new Date(2026, 0, 5, 23, 59))).toBe('vexa-terminal-backup-2026-01-05.json');
  });

  it('merges a group list without duplicating symbols', () => {
    expect(mergeWatchlists([{ id: 'a', name: 'A', symbols: ['X'] }], [{ id: 'a', name: 'A', symbols: ['X', 'Y', 'Y'] }]).added).toBe(1);
  });
});
