// The frame and the dock: column state and widths, and the one way every feature opens a panel.
import { create } from 'zustand';
import { KEYS, logEvent, platformFlags, readText, writeText } from '../../core';
import type { AssetDescriptor } from '../../market';
import { integrations } from '../integration/providers';
import {
  clampWidth,
  columnsToCollapse,
  DESKTOP_COLUMNS,
  storedWidth,
  TOUCH_COLUMNS,
  type ColumnId,
  type ColumnSpec,
} from './columns';
import type { DockHandle } from './dockHandle';
import { assetPanelId, ASSET_SECTIONS, FIXED_PANELS, type FixedPanelId } from './panelCatalogue';

export const COLUMN_SPECS: Record<ColumnId, ColumnSpec> = platformFlags.isTouch ? TOUCH_COLUMNS : DESKTOP_COLUMNS;

const WIDTH_KEYS: Record<ColumnId, string> = {
  sidebar: KEYS.sidebarWidth,
  chat: KEYS.chatWidth,
  activityRail: KEYS.activityRailWidth,
};

export interface OpenAssetOptions {
  /** A section of the asset panel to show; kept in the panel's params so a panel that mounts later still finds it. */
  section?: string;
}

export interface LayoutState {
  sidebarCollapsed: boolean;
  chatCollapsed: boolean;
  activityRailCollapsed: boolean;
  sidebarWidth: number;
  chatWidth: number;
  activityRailWidth: number;
  sidebarManuallyOpened: boolean;
  chatManuallyOpened: boolean;
  activityRailManuallyOpened: boolean;
  dock: DockHandle | null;

  setDock(dock: DockHandle | null): void;
  openAssetTab(asset: AssetDescriptor, referenceGroupId?: string | null, options?: OpenAssetOptions): void;
  openDashboardTab(): void;
  openSettingsTab(): void;
  openStatusTab(): void;
  openPortfolioTab(): void;
  openBotPortfolioTab(): void;
  openEarningsCalendarTab(): void;
  openMemoryTab(): void;
  closeActiveTab(): void;
  /** Makes the n-th panel (from 1) in dock order active, when there is one. */
  activatePanelAt(n: number): void;
  /** Moves the active panel forward (1) or back (-1) in dock order, wrapping. */
  cyclePanels(step: 1 | -1): void;
  toggleSidebar(): void;
  toggleChat(): void;
  toggleActivityRail(): void;
  /** Opens a column that is collapsed, as the user's own choice; an open column stays as it is. */
  openColumn(column: ColumnId): void;
  setSidebarWidth(width: number): void;
  setChatWidth(width: number): void;
  setActivityRailWidth(width: number): void;
  autoCollapse(windowWidth: number): void;
}

const collapsedKey = { sidebar: 'sidebarCollapsed', chat: 'chatCollapsed', activityRail: 'activityRailCollapsed' } as const;
const manualKey = {
  sidebar: 'sidebarManuallyOpened',
  chat: 'chatManuallyOpened',
  activityRail: 'activityRailManuallyOpened',
} as const;
const widthKey = { sidebar: 'sidebarWidth', chat: 'chatWidth', activityRail: 'activityRailWidth' } as const;

export const useLayoutStore = create<LayoutState>((set, get) => {
  const openFixed = (id: FixedPanelId) => {
    const dock = get().dock;
    if (!dock) return;
    if (dock.hasPanel(id)) {
      dock.activate(id);
      return;
    }
    const kind = FIXED_PANELS[id];
    dock.add(
      { id, component: kind.component, tabComponent: kind.tabComponent, title: kind.title, params: {} },
      dock.activeGroupId(),
    );
  };

  const toggle = (column: ColumnId) => {
    const wasCollapsed = get()[collapsedKey[column]];
    set({ [collapsedKey[column]]: !wasCollapsed, [manualKey[column]]: wasCollapsed } as Partial<LayoutState>);
  };

  const setWidth = (column: ColumnId, width: number) => {
    const value = clampWidth(width, COLUMN_SPECS[column]);
    writeText(WIDTH_KEYS[column], String(value));
    set({ [widthKey[column]]: value } as Partial<LayoutState>);
  };

  return {
    sidebarCollapsed: false,
    chatCollapsed: false,
    activityRailCollapsed: true,
    sidebarWidth: storedWidth(readText(WIDTH_KEYS.sidebar), COLUMN_SPECS.sidebar),
    chatWidth: storedWidth(readText(WIDTH_KEYS.chat), COLUMN_SPECS.chat),
    activityRailWidth: storedWidth(readText(WIDTH_KEYS.activityRail), COLUMN_SPECS.activityRail),
    sidebarManuallyOpened: false,
    chatManuallyOpened: false,
    activityRailManuallyOpened: false,
    dock: null,

    setDock: (dock) => set({ dock }),

    openAssetTab: (asset, referenceGroupId, options) => {
      const dock = get().dock;
      if (!dock) return;
      integrations().recentlyViewed.record(asset);
      const id = assetPanelId(asset);
      const section = options?.section && ASSET_SECTIONS.has(options.section) ? options.section : undefined;
      if (dock.hasPanel(id)) {
        dock.activate(id);
        if (section) {
          const current = dock.panels().find((p) => p.id === id)?.params ?? {};
          dock.updateParams(id, { ...current, activeSection: section });
        }
        return;
      }
      logEvent('view_chart', { symbol: asset.symbol, asset_type: asset.type });
      const params: Record<string, unknown> = { asset: { symbol: asset.symbol, name: asset.name, type: asset.type } };
      if (section) params.activeSection = section;
      dock.add(
        { id, component: 'asset', tabComponent: 'assetTab', title: asset.symbol, params },
        referenceGroupId ?? dock.activeGroupId(),
      );
    },
    openDashboardTab: () => openFixed('dashboard'),
    openSettingsTab: () => openFixed('settings'),
    openStatusTab: () => openFixed('status'),
    openPortfolioTab: () => openFixed('portfolio'),
    openBotPortfolioTab: () => openFixed('bot-portfolio'),
    openEarningsCalendarTab: () => openFixed('earnings-calendar'),
    openMemoryTab: () => openFixed('memory'),
    closeActiveTab: () => {
      const dock = get().dock;
      const active = dock?.activePanelId();
      if (dock && active) dock.remove(active);
    },
    activatePanelAt: (n) => {
      const dock = get().dock;
      const panel = dock?.panels()[n - 1];
      if (dock && panel) dock.activate(panel.id);
    },
    cyclePanels: (step) => {
      const dock = get().dock;
      if (!dock) return;
      const panels = dock.panels();
      if (panels.length === 0) return;
      const at = panels.findIndex((p) => p.id === dock.activePanelId());
      const next = at < 0 ? 0 : (at + step + panels.length) % panels.length;
      dock.activate(panels[next].id);
    },
    toggleSidebar: () => toggle('sidebar'),
    toggleChat: () => toggle('chat'),
    toggleActivityRail: () => toggle('activityRail'),
    openColumn: (column) => {
      if (get()[collapsedKey[column]]) toggle(column);
    },
    setSidebarWidth: (width) => setWidth('sidebar', width),
    setChatWidth: (width) => setWidth('chat', width),
    setActivityRailWidth: (width) => setWidth('activityRail', width),
    autoCollapse: (windowWidth) => {
      const s = get();
      const flags = (column: ColumnId) => ({ collapsed: s[collapsedKey[column]], manuallyOpened: s[manualKey[column]] });
      const closing = columnsToCollapse(
        windowWidth,
        { sidebar: flags('sidebar'), chat: flags('chat'), activityRail: flags('activityRail') },
        platformFlags.isTouch,
      );
      if (closing.length === 0) return;
      set(Object.fromEntries(closing.map((column) => [collapsedKey[column], true])) as Partial<LayoutState>);
    },
  };
});

/** Width setters by column, for views that work on any column. */
export const widthSetter: Record<ColumnId, (width: number) => void> = {
  sidebar: (width) => useLayoutStore.getState().setSidebarWidth(width),
  chat: (width) => useLayoutStore.getState().setChatWidth(width),
  activityRail: (width) => useLayoutStore.getState().setActivityRailWidth(width),
};
