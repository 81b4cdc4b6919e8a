export interface WorkspaceRecord {
  id: string;
  name: string;
  createdAt: number;
  updatedAt: number;
  snapshot: Record<string, unknown>;
  [field: string]: unknown;
}

export interface PinRecord {
  id: string;
  title: string;
  kind: 'chart' | 'table' | 'json';
  createdAt: number;
  [field: string]: unknown;
}

export interface OpenTab {
  id: string;
  component: string;
  tabComponent: string;
  title: string;
  params: Record<string, unknown>;
}

export interface WatchlistGroup {
  id: string;
  name: string;
  symbols: string[];
}

export interface MemoryFact {
  id: string;
  type: string;
  content: string;
  symbols: unknown[];
  [field: string]: unknown;
}

export interface BackupSections {
  workspaces?: { workspaces: WorkspaceRecord[]; activeWorkspaceId: string | null };
  dashboardPins?: PinRecord[];
  dashboardLayout?: Record<string, unknown>;
  newsFilters?: Record<string, unknown>;
  watchlistSymbols?: string[];
  watchlistGroups?: { activeId: string | null; groups: WatchlistGroup[] };
  sidebarWidths?: { sidebar: number; chat: number };
  openTabs?: { tabs: OpenTab[]; activeTabId: string | null };
  memoryFacts?: MemoryFact[];
}

export interface Backup {
  version: 1;
  exportedAt: string;
  appVersion?: string;
  sections: BackupSections;
}

export type SectionName = keyof BackupSections;

/** The order in which sections are applied (memory facts last, outside the rollback). */
export const APPLY_ORDER = [
  'workspaces',
  'dashboardPins',
  'dashboardLayout',
  'newsFilters',
  'watchlistSymbols',
  'sidebarWidths',
  'openTabs',
] as const;

export type ParseFailureReason = 'invalid_json' | 'missing_required' | 'unsupported_version';

export type ParseResult = { ok: true; backup: Backup } | { ok: false; reason: ParseFailureReason; message: string };

export type ApplyMode = 'merge' | 'replace';

export type SkipReason = 'opt_out' | 'memory_failed' | 'no_backend_hook' | 'rejected';

export interface SectionEntry {
  section: SectionName;
  status: 'applied' | 'skipped';
  count: number;
  reason?: SkipReason;
  /** Counts of facts the backend did not inject, by reason. */
  memoryReasons?: Record<string, number>;
}

export interface ApplyResult {
  mode: ApplyMode;
  entries: SectionEntry[];
  totalApplied: number;
  rollback?: { reason: 'quota_exceeded' | 'setter_threw'; section: SectionName; message: string };
}
