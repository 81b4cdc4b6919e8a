// What the workspaces do to the rest of the terminal: capture its state, apply a snapshot,
// save, detach, and apply a preset desk.
import { sendWindowEvent } from '../events/windowEvents';
import { integrations } from '../integration/providers';
import { readStandaloneLayout, writeStandaloneLayout } from '../dashboard/layoutStorage';
import { readLayoutSet } from '../dashboard/layoutMath';
import type { LayoutSet } from '../dashboard/layoutTypes';
import { addTabs, cancelOpenTabsSave, checkedTabs, readOpenTabs, scheduleOpenTabsSave, writeOpenTabs } from '../layout/openTabs';
import { FIXED_PANELS } from '../layout/panelCatalogue';
import { useLayoutStore } from '../layout/useLayoutStore';
import type { WorkspaceSnapshot } from './types';
import { findTemplate, templateLayoutSet } from './templates';
import { useWorkspaceStore } from './useWorkspaceStore';
import { resolveWorkspaceByName } from './validate';

export const APPLY_TEMPLATE_EVENT = 'vexa:apply-template-layout' as const;

/** The current state as a snapshot: the layout in effect, pins, watchlist and the open tabs. */
export function captureWorkspaceState(): WorkspaceSnapshot {
  const dock = useLayoutStore.getState().dock;
  if (dock) {
    // The tabs are saved a moment after each change; take the dock as it is now.
    cancelOpenTabsSave();
    writeOpenTabs(dock);
  }
  const { watchlist, pins } = integrations();
  const active = useWorkspaceStore.getState().getActive();
  const layout = active ? readLayoutSet(active.snapshot.dashboardLayout) : readStandaloneLayout();
  const { tabs, activeTabId } = readOpenTabs();
  const snapshot: WorkspaceSnapshot = {
    pinnedWidgetIds: pins.list().map((pin) => pin.id),
    watchlistSymbols: watchlist.activeSymbols(),
    activeTabs: tabs,
    activeTabId,
  };
  if (layout) snapshot.dashboardLayout = layout;
  const watchlistId = watchlist.activeId();
  if (watchlistId) snapshot.preferredWatchlistId = watchlistId;
  return snapshot;
}

/**
 * Makes a workspace active and applies its snapshot. The stand-alone dashboard layout is left
 * alone: the grid reads the active workspace's own layout, and detaching falls back to it.
 */
export function activateWorkspace(id: string): void {
  const store = useWorkspaceStore.getState();
  const workspace = store.workspaces.find((w) => w.id === id);
  if (!workspace) return;
  store.switchTo(id);
  const snapshot = workspace.snapshot;
  const { watchlist } = integrations();

  if (typeof snapshot.preferredWatchlistId === 'string' && watchlist.hasWatchlist(snapshot.preferredWatchlistId)) {
    watchlist.setActive(snapshot.preferredWatchlistId);
  }
  // An empty list would wipe the watchlist until the next load from the backend; leave it as it is.
  if (Array.isArray(snapshot.watchlistSymbols) && snapshot.watchlistSymbols.length > 0) {
    watchlist.replaceActiveSymbols(snapshot.watchlistSymbols.filter((s): s is string => typeof s === 'string'));
  }
  if (Array.isArray(snapshot.activeTabs)) replaceDockTabs(snapshot.activeTabs, snapshot.activeTabId ?? null);
}

function replaceDockTabs(stored: unknown[], activeTabId: string | null): void {
  const dock = useLayoutStore.getState().dock;
  if (!dock) return;
  for (const panel of dock.panels()) {
    try {
      dock.remove(panel.id);
    } catch {
      // A panel that will not go stays; the others are still replaced.
    }
  }
  const tabs = checkedTabs(stored);
  if (tabs.length === 0) {
    const dashboard = FIXED_PANELS.dashboard;
    dock.add({ id: 'dashboard', component: dashboard.component, tabComponent: dashboard.tabComponent, title: dashboard.title, params: {} });
  } else {
    addTabs(dock, tabs, activeTabId);
  }
  // The tabs added above were not saved one by one; the next start finds the workspace's tabs.
  scheduleOpenTabsSave(dock);
}

/** Saves the current state into the active workspace; true only when it was stored. */
export function saveCurrentWorkspace(): boolean {
  const store = useWorkspaceStore.getState();
  const active = store.getActive();
  if (!active) return false;
  const outcome = store.updateSnapshot(active.id, captureWorkspaceState());
  if (outcome !== 'saved') return false;
  sendWindowEvent('vexa:workspace-saved', { id: active.id });
  return true;
}

/** Leaves every workspace; the dock keeps its panels and the grid returns to the stand-alone layout. */
export function detachWorkspace(): void {
  useWorkspaceStore.getState().switchTo(null);
}

/** Activates the workspace that best matches a typed name; nothing for an empty or unmatched name. */
export function switchWorkspaceByName(name: string): boolean {
  const found = resolveWorkspaceByName(useWorkspaceStore.getState().workspaces, name);
  if (!found) return false;
  activateWorkspace(found.id);
  return true;
}

export interface ApplyTemplateOptions {
  createWorkspace?: boolean;
  seedWatchlistIfEmpty?: boolean;
}

export interface ApplyTemplateResult {
  templateId: string;
  workspaceId: string | null;
  watchlistSeeded: boolean;
}

export function applyDashboardTemplate(templateId: string, options: ApplyTemplateOptions = {}): ApplyTemplateResult | null {
  const template = findTemplate(templateId);
  if (!template) return null;
  const layouts: LayoutSet = templateLayoutSet(template);
  const store = useWorkspaceStore.getState();
  let workspaceId: string | null = null;

  if (options.createWorkspace) {
    const existing = store.workspaces.find((w) => w.snapshot.templateId === template.id);
    if (existing) {
      store.updateSnapshot(existing.id, { dashboardLayout: layouts });
      store.switchTo(existing.id);
      workspaceId = existing.id;
    } else {
      const id = store.createWorkspace(template.name, {
        icon: template.icon,
        snapshot: { dashboardLayout: layouts, templateId: template.id },
        activate: true,
      });
      workspaceId = id || null;
    }
  } else {
    const active = store.getActive();
    if (active) {
      store.updateSnapshot(active.id, { dashboardLayout: layouts });
      workspaceId = active.id;
    } else {
      writeStandaloneLayout(layouts);
      sendWindowEvent(APPLY_TEMPLATE_EVENT, { layouts });
    }
  }

  let watchlistSeeded = false;
  const seed = template.preferredWatchlistSeed;
  if (options.seedWatchlistIfEmpty && seed && seed.length > 0) {
    const { watchlist } = integrations();
    if (watchlist.activeSymbols().length === 0) {
      watchlist.replaceActiveSymbols(seed);
      watchlistSeeded = true;
    }
  }
  return { templateId: template.id, workspaceId, watchlistSeeded };
}
