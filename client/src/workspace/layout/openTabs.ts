// The open dock tabs kept across restarts: only the list of tabs and the active one, never groups.
import { KEYS, readJson, readText, registerPendingSave, writeJson, writeText } from '../../core';
import type { DockHandle } from './dockHandle';
import { checkedOpenTab, savedTab, type OpenTabRecord } from './panelCatalogue';

export const SAVE_DELAY_MS = 300;

/** Stored tabs, each rebuilt from the catalogue; unsound entries and repeated ids are left out. */
export function checkedTabs(value: unknown): OpenTabRecord[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  const tabs: OpenTabRecord[] = [];
  for (const entry of value) {
    const tab = checkedOpenTab(entry);
    if (!tab || seen.has(tab.id)) continue;
    seen.add(tab.id);
    tabs.push(tab);
  }
  return tabs;
}

export function readOpenTabs(): { tabs: OpenTabRecord[]; activeTabId: string | null } {
  return {
    tabs: checkedTabs(readJson<unknown>(KEYS.openTabs, [])),
    activeTabId: readText(KEYS.activeTab) || null,
  };
}

/** The records of the dock's panels in order; panels of no known kind are skipped. */
export function currentTabs(dock: DockHandle): OpenTabRecord[] {
  return dock
    .panels()
    .map(savedTab)
    .filter((tab): tab is OpenTabRecord => tab !== null);
}

let restoring = false;
let timer: ReturnType<typeof setTimeout> | null = null;
let pendingDock: DockHandle | null = null;

export function writeOpenTabs(dock: DockHandle): void {
  writeJson(KEYS.openTabs, currentTabs(dock));
  writeText(KEYS.activeTab, dock.activePanelId() ?? '');
}

/** Asks for a save; each request replaces the pending one. Requests during a restore are ignored. */
export function scheduleOpenTabsSave(dock: DockHandle): void {
  if (restoring) return;
  if (timer) clearTimeout(timer);
  pendingDock = dock;
  timer = setTimeout(() => {
    timer = null;
    pendingDock = null;
    writeOpenTabs(dock);
  }, SAVE_DELAY_MS);
}

/** Writes a requested save at once: the page is going away and the delay would lose it. */
export function flushOpenTabsSave(): void {
  const dock = pendingDock;
  cancelOpenTabsSave();
  if (dock) writeOpenTabs(dock);
}

// A restart after an update must not drop the last tab change still waiting for its delay.
registerPendingSave(flushOpenTabsSave);

export function cancelOpenTabsSave(): void {
  if (timer) clearTimeout(timer);
  timer = null;
  pendingDock = null;
}

/**
 * Adds the given tabs in order without position, so they land as tabs of one group, then makes
 * the active one active. A tab that fails is skipped on its own. Returns how many were added.
 */
export function addTabs(dock: DockHandle, tabs: OpenTabRecord[], activeTabId: string | null): number {
  const wasRestoring = restoring;
  restoring = true;
  let added = 0;
  try {
    for (const tab of tabs) {
      if (dock.hasPanel(tab.id)) continue;
      try {
        dock.add(tab);
        added += 1;
      } catch (error) {
        console.warn('[dock] could not restore a tab', tab.id, error);
      }
    }
    if (activeTabId && dock.hasPanel(activeTabId)) {
      try {
        dock.activate(activeTabId);
      } catch {
        // The first tab stays active.
      }
    }
  } finally {
    restoring = wasRestoring;
  }
  return added;
}

/** Restores the stored tabs; true when at least one panel was added. */
export function restoreOpenTabs(dock: DockHandle): boolean {
  const { tabs, activeTabId } = readOpenTabs();
  if (tabs.length === 0) return false;
  return addTabs(dock, tabs, activeTabId) > 0;
}
