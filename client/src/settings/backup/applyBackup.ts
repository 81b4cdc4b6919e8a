// Applies a checked backup section by section. Everything before the memory facts is undone if any
// step fails, so an import either lands whole or leaves the previous state in place.
import type { MemoryFactsApi } from './memoryFacts';
import type { BackupAccessors, LocalWatchlist } from './sections';
import type { ApplyMode, ApplyResult, Backup, MemoryFact, SectionEntry, SectionName } from './types';

export type SectionSwitches = Partial<Record<SectionName, boolean>>;

export interface ApplyOptions {
  mode?: ApplyMode;
  sections?: SectionSwitches;
  allowMemoryFacts?: boolean;
}

export interface ApplyDeps {
  accessors: BackupAccessors;
  memory: MemoryFactsApi | null;
  log?: (message: string, error?: unknown) => void;
}

type AccessorName = keyof BackupAccessors;

export function isQuotaError(error: unknown): boolean {
  const e = error as { name?: unknown; code?: unknown } | null;
  return (
    e?.name === 'QuotaExceededError' || e?.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e?.code === 22 || e?.code === 1014
  );
}

const byId = <T extends { id: string }>(items: T[]) => new Set(items.map((item) => item.id));

/** Symbol count of a backup's watchlist section: all symbols of its groups, else its symbol list. */
export function watchlistCount(backup: Backup): number {
  const groups = backup.sections.watchlistGroups?.groups;
  if (groups && groups.length > 0) return groups.reduce((sum, g) => sum + g.symbols.length, 0);
  return backup.sections.watchlistSymbols?.length ?? 0;
}

/** Whether a section switch governs something present in this backup, and how many items it holds. */
export function sectionContent(backup: Backup, section: SectionName): number | null {
  const s = backup.sections;
  switch (section) {
    case 'workspaces':
      return s.workspaces ? s.workspaces.workspaces.length : null;
    case 'dashboardPins':
      return s.dashboardPins ? s.dashboardPins.length : null;
    case 'dashboardLayout':
      return s.dashboardLayout ? 1 : null;
    case 'newsFilters':
      return s.newsFilters ? 1 : null;
    case 'watchlistSymbols':
      return (s.watchlistGroups && s.watchlistGroups.groups.length > 0) || s.watchlistSymbols ? watchlistCount(backup) : null;
    case 'watchlistGroups':
      return null;
    case 'sidebarWidths':
      return s.sidebarWidths ? 1 : null;
    case 'openTabs':
      return s.openTabs ? s.openTabs.tabs.length : null;
    case 'memoryFacts':
      return s.memoryFacts ? s.memoryFacts.length : null;
  }
}

const asLocal = (group: { id: string; name: string; symbols: string[] }): LocalWatchlist => ({
  id: group.id,
  name: group.name,
  symbols: [...group.symbols],
  itemIdMap: {},
  pendingSync: true,
});

/**
 * Merge keeps every current list: a list the backup also has gains the symbols it lacks, a list
 * only the backup has is added, and nothing is removed.
 */
export function mergeWatchlists(current: LocalWatchlist[], incoming: { id: string; name: string; symbols: string[] }[]) {
  let added = 0;
  const merged = current.map((group) => ({ ...group, symbols: [...group.symbols] }));
  for (const group of incoming) {
    const existing = merged.find((g) => g.id === group.id);
    if (existing) {
      const fresh = group.symbols.filter((symbol, i) => !existing.symbols.includes(symbol) && group.symbols.indexOf(symbol) === i);
      if (fresh.length > 0) {
        existing.symbols.push(...fresh);
        existing.pendingSync = true;
        added += fresh.length;
      }
    } else {
      merged.push(asLocal(group));
      added += group.symbols.length;
    }
  }
  return { groups: merged, added };
}

export async function applyBackup(backup: Backup, options: ApplyOptions, deps: ApplyDeps): Promise<ApplyResult> {
  const mode = options.mode ?? 'merge';
  const switches = options.sections ?? {};
  const enabled = (section: SectionName) => switches[section] ?? section !== 'memoryFacts';
  const { accessors } = deps;
  const s = backup.sections;

  const snapshot = {
    workspaces: accessors.workspaces.read(),
    dashboardPins: accessors.dashboardPins.read(),
    dashboardLayout: accessors.dashboardLayout.read(),
    newsFilters: accessors.newsFilters.read(),
    watchlists: accessors.watchlists.read(),
    sidebarWidths: accessors.sidebarWidths.read(),
    openTabs: accessors.openTabs.read(),
  };
  const touched: AccessorName[] = [];
  const entries: SectionEntry[] = [];
  let current: SectionName = 'workspaces';

  const touch = (name: AccessorName) => {
    if (!touched.includes(name)) touched.push(name);
  };

  const steps: [SectionName, AccessorName, () => number][] = [
    [
      'workspaces',
      'workspaces',
      () => {
        const incoming = s.workspaces!;
        const now = snapshot.workspaces;
        const ids = byId(incoming.workspaces);
        accessors.workspaces.write(
          mode === 'replace'
            ? incoming
            : {
                workspaces: [...incoming.workspaces, ...now.workspaces.filter((w) => !ids.has(w.id))],
                activeWorkspaceId: incoming.activeWorkspaceId ?? now.activeWorkspaceId,
              },
        );
        return incoming.workspaces.length;
      },
    ],
    [
      'dashboardPins',
      'dashboardPins',
      () => {
        const incoming = s.dashboardPins!;
        const ids = byId(incoming);
        accessors.dashboardPins.write(
          mode === 'replace' ? incoming : [...incoming, ...snapshot.dashboardPins.filter((p) => !ids.has(p.id))],
        );
        return incoming.length;
      },
    ],
    [
      'dashboardLayout',
      'dashboardLayout',
      () => {
        accessors.dashboardLayout.write(s.dashboardLayout!);
        return 1;
      },
    ],
    [
      'newsFilters',
      'newsFilters',
      () => {
        accessors.newsFilters.write(s.newsFilters!);
        return 1;
      },
    ],
    [
      'watchlistSymbols',
      'watchlists',
      () => {
        const now = snapshot.watchlists;
        const groups = s.watchlistGroups?.groups ?? [];
        if (groups.length > 0) {
          if (mode === 'replace') {
            const activeId =
              s.watchlistGroups!.activeId && groups.some((g) => g.id === s.watchlistGroups!.activeId)
                ? s.watchlistGroups!.activeId
                : groups[0].id;
            accessors.watchlists.write({ activeId, groups: groups.map(asLocal) });
            return watchlistCount(backup);
          }
          const merged = mergeWatchlists(now.groups, groups);
          accessors.watchlists.write({ activeId: now.activeId ?? s.watchlistGroups!.activeId ?? merged.groups[0]?.id ?? null, groups: merged.groups });
          return merged.added;
        }
        const symbols = s.watchlistSymbols ?? [];
        const activeId = now.activeId && now.groups.some((g) => g.id === now.activeId) ? now.activeId : now.groups[0]?.id ?? 'local-main';
        const active = now.groups.find((g) => g.id === activeId) ?? { id: activeId, name: 'Main', symbols: [] as string[] };
        const fresh = mode === 'replace' ? [...symbols] : symbols.filter((sym, i) => !active.symbols.includes(sym) && symbols.indexOf(sym) === i);
        const nextActive = { ...active, symbols: mode === 'replace' ? fresh : [...active.symbols, ...fresh], pendingSync: true };
        const others = now.groups.filter((g) => g.id !== activeId);
        const hadActive = now.groups.some((g) => g.id === activeId);
        accessors.watchlists.write({
          activeId,
          groups: hadActive ? now.groups.map((g) => (g.id === activeId ? nextActive : g)) : [...others, nextActive],
        });
        return fresh.length;
      },
    ],
    [
      'sidebarWidths',
      'sidebarWidths',
      () => {
        accessors.sidebarWidths.write(s.sidebarWidths!);
        return 1;
      },
    ],
    [
      'openTabs',
      'openTabs',
      () => {
        const incoming = s.openTabs!;
        if (mode === 'replace') {
          accessors.openTabs.write(incoming);
          return incoming.tabs.length;
        }
        const now = snapshot.openTabs;
        const ids = byId(now.tabs);
        const appended = incoming.tabs.filter((t) => !ids.has(t.id));
        accessors.openTabs.write({ tabs: [...now.tabs, ...appended], activeTabId: incoming.activeTabId ?? now.activeTabId });
        return appended.length;
      },
    ],
  ];

  try {
    for (const [section, accessor, run] of steps) {
      const count = sectionContent(backup, section);
      if (count === null) continue;
      if (!enabled(section)) {
        entries.push({ section, status: 'skipped', count, reason: 'opt_out' });
        continue;
      }
      current = section;
      touch(accessor);
      entries.push({ section, status: 'applied', count: run() });
    }
  } catch (error) {
    for (const name of [...touched].reverse()) {
      try {
        (accessors[name].write as (value: unknown) => void)(snapshot[name]);
      } catch (restoreError) {
        deps.log?.(`could not restore ${name}`, restoreError);
      }
    }
    const skipped = entries.filter((e) => e.status === 'skipped');
    if (s.memoryFacts) skipped.push({ section: 'memoryFacts', status: 'skipped', count: s.memoryFacts.length, reason: 'memory_failed' });
    return {
      mode,
      entries: skipped,
      totalApplied: 0,
      rollback: {
        reason: isQuotaError(error) ? 'quota_exceeded' : 'setter_threw',
        section: current,
        message: error instanceof Error ? error.message : String(error),
      },
    };
  }

  if (s.memoryFacts) entries.push(await applyMemoryFacts(s.memoryFacts, mode, enabled('memoryFacts') && !!options.allowMemoryFacts, deps));

  return {
    mode,
    entries,
    totalApplied: entries.filter((e) => e.status === 'applied').reduce((sum, e) => sum + e.count, 0),
  };
}

const ends404 = (error: unknown) => / 404$/.test(error instanceof Error ? error.message : String(error));

async function applyMemoryFacts(facts: MemoryFact[], mode: ApplyMode, allowed: boolean, deps: ApplyDeps): Promise<SectionEntry> {
  const entry = (status: SectionEntry['status'], count: number, extra: Partial<SectionEntry> = {}): SectionEntry => ({
    section: 'memoryFacts',
    status,
    count,
    ...extra,
  });
  if (!allowed) return entry('skipped', facts.length, { reason: 'opt_out' });
  if (!deps.memory) return entry('skipped', facts.length, { reason: 'no_backend_hook' });
  const memory = deps.memory;
  try {
    let answer;
    if (mode === 'merge') answer = await memory.add(facts);
    else {
      try {
        answer = await memory.replace(facts);
      } catch (error) {
        if (!ends404(error)) throw error;
        // No replace endpoint: clear and add, keeping the previous facts to put back if adding fails.
        const previous = await memory.list();
        await memory.clear();
        try {
          answer = await memory.add(facts);
        } catch (addError) {
          await memory.add(previous).catch((restoreError) => deps.log?.('could not restore memory facts', restoreError));
          throw addError;
        }
      }
    }
    return answer.injected > 0
      ? entry('applied', answer.injected, { memoryReasons: answer.reasons })
      : entry('skipped', facts.length, { reason: 'rejected', memoryReasons: answer.reasons });
  } catch (error) {
    deps.log?.('memory facts could not be applied', error);
    return entry('skipped', facts.length, { reason: 'memory_failed' });
  }
}
