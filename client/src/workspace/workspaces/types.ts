import type { OpenTabRecord } from '../layout/panelCatalogue';
import type { LayoutSet } from '../dashboard/layoutTypes';

/** The saved state of a workspace; every field is optional. */
export interface WorkspaceSnapshot {
  dashboardLayout?: Partial<LayoutSet>;
  pinnedWidgetIds?: string[];
  watchlistSymbols?: string[];
  activeTabs?: OpenTabRecord[];
  activeTabId?: string | null;
  preferredWatchlistId?: string;
  templateId?: string;
}

export interface Workspace {
  id: string;
  name: string;
  icon?: string;
  createdAt: number;
  updatedAt: number;
  snapshot: WorkspaceSnapshot;
}

/** A snapshot may take at most this many bytes as UTF-8 JSON. */
export const SNAPSHOT_CAP_BYTES = 262_144;
