// Gathers the backup from the live sections. Sections are left out when they have nothing to say.
import type { MemoryFactsApi } from './memoryFacts';
import type { BackupAccessors } from './sections';
import type { Backup, BackupSections } from './types';

export interface ExportDeps {
  accessors: BackupAccessors;
  memory: MemoryFactsApi | null;
  now?: () => Date;
}

export async function exportBackup(includeMemoryFacts: boolean, deps: ExportDeps): Promise<Backup> {
  const { accessors } = deps;
  const sections: BackupSections = {};
  const workspaces = accessors.workspaces.read();
  if (workspaces.workspaces.length > 0 || workspaces.activeWorkspaceId) sections.workspaces = workspaces;
  const pins = accessors.dashboardPins.read();
  if (pins.length > 0) sections.dashboardPins = pins;
  const layout = accessors.dashboardLayout.read();
  if (layout) sections.dashboardLayout = layout;
  sections.newsFilters = accessors.newsFilters.read();
  const watchlists = accessors.watchlists.read();
  const active = watchlists.groups.find((g) => g.id === watchlists.activeId) ?? watchlists.groups[0];
  if (active && active.symbols.length > 0) sections.watchlistSymbols = [...active.symbols];
  if (watchlists.groups.length > 0) {
    sections.watchlistGroups = {
      activeId: watchlists.activeId,
      groups: watchlists.groups.map((g) => ({ id: g.id, name: g.name, symbols: [...g.symbols] })),
    };
  }
  sections.sidebarWidths = accessors.sidebarWidths.read();
  const tabs = accessors.openTabs.read();
  if (tabs.tabs.length > 0) sections.openTabs = tabs;
  if (includeMemoryFacts && deps.memory) {
    try {
      const facts = await deps.memory.list();
      if (facts.length > 0) sections.memoryFacts = facts;
    } catch {
      // Facts are optional; the rest of the backup still goes out.
    }
  }
  return { version: 1, exportedAt: (deps.now?.() ?? new Date()).toISOString(), sections };
}

/** Items the export reports: workspaces, pins, watchlist symbols, open tabs and memory facts. */
export function exportedItemCount(backup: Backup): number {
  const s = backup.sections;
  return (
    (s.workspaces?.workspaces.length ?? 0) +
    (s.dashboardPins?.length ?? 0) +
    (s.watchlistSymbols?.length ?? 0) +
    (s.openTabs?.tabs.length ?? 0) +
    (s.memoryFacts?.length ?? 0)
  );
}

export function backupFileName(date: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `vexa-terminal-backup-${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}.json`;
}

export function backupText(backup: Backup): string {
  return JSON.stringify(backup, null, 2);
}

/** Offers the backup as a file download. */
export function downloadBackup(backup: Backup, date: Date = new Date()): void {
  const blob = new Blob([backupText(backup)], { type: 'application/json' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = backupFileName(date);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
