// The few operations the workspace needs from the docking component, over dockview's api.
import type { DockviewApi } from 'dockview-react';
import type { OpenTabRecord } from './panelCatalogue';

export interface DockPanelInfo {
  id: string;
  title: string;
  params: Record<string, unknown>;
}

export interface DockHandle {
  /** Panels in dock order. */
  panels(): DockPanelInfo[];
  hasPanel(id: string): boolean;
  activate(id: string): void;
  remove(id: string): void;
  /** Adds a panel, as a new tab of the reference group when one is given and exists. */
  add(tab: OpenTabRecord, referenceGroupId?: string | null): void;
  activePanelId(): string | null;
  activeGroupId(): string | null;
  groupCount(): number;
  updateParams(id: string, params: Record<string, unknown>): void;
}

export const PANEL_MIN_WIDTH = 520;

export function dockviewHandle(api: DockviewApi): DockHandle {
  return {
    panels: () =>
      api.panels.map((panel) => ({
        id: panel.id,
        title: panel.title ?? panel.id,
        params: (panel.params as Record<string, unknown> | undefined) ?? {},
      })),
    hasPanel: (id) => api.getPanel(id) !== undefined,
    activate: (id) => api.getPanel(id)?.api.setActive(),
    remove: (id) => {
      const panel = api.getPanel(id);
      if (panel) api.removePanel(panel);
    },
    add: (tab, referenceGroupId) => {
      const group = referenceGroupId ? api.getGroup(referenceGroupId) : undefined;
      api.addPanel({
        id: tab.id,
        component: tab.component,
        tabComponent: tab.tabComponent,
        title: tab.title,
        params: tab.params,
        ...(group ? { position: { referenceGroup: group.id, direction: 'within' as const } } : {}),
      });
    },
    activePanelId: () => api.activePanel?.id ?? null,
    activeGroupId: () => api.activeGroup?.id ?? null,
    groupCount: () => api.groups.length,
    updateParams: (id, params) => api.getPanel(id)?.api.updateParameters(params),
  };
}
