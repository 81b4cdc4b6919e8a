// Checks a backup file's text: the envelope must be right, and inside each section whatever has
// the wrong shape is dropped rather than failing the whole file.
import type { Backup, BackupSections, MemoryFact, OpenTab, ParseResult, PinRecord, WatchlistGroup, WorkspaceRecord } from './types';

type Json = Record<string, unknown>;

const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const isText = (v: unknown): v is string => typeof v === 'string';
const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const textOrNull = (v: unknown): string | null => (isText(v) ? v : null);

function workspaces(value: unknown): BackupSections['workspaces'] {
  if (!isObject(value) || !Array.isArray(value.workspaces)) return undefined;
  const list = value.workspaces.filter(
    (w): w is WorkspaceRecord =>
      isObject(w) && isText(w.id) && isText(w.name) && isNumber(w.createdAt) && isNumber(w.updatedAt) && isObject(w.snapshot),
  );
  return { workspaces: list, activeWorkspaceId: textOrNull(value.activeWorkspaceId) };
}

function pins(value: unknown): PinRecord[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.filter(
    (p): p is PinRecord =>
      isObject(p) && isText(p.id) && isText(p.title) && ['chart', 'table', 'json'].includes(p.kind as string) && isNumber(p.createdAt),
  );
}

const BREAKPOINTS = ['lg', 'md', 'sm', 'xs', 'xxs'];

function layout(value: unknown): Json | undefined {
  if (!isObject(value)) return undefined;
  for (const breakpoint of BREAKPOINTS) {
    if (!(breakpoint in value)) continue;
    const items = value[breakpoint];
    if (!Array.isArray(items) || !items.every((item) => isObject(item) && isText(item.i))) return undefined;
  }
  return value;
}

function newsFilters(value: unknown): Json | undefined {
  if (!isObject(value)) return undefined;
  for (const list of ['symbols', 'sourceTiers', 'sectors']) if (list in value && !Array.isArray(value[list])) return undefined;
  for (const num of ['sentimentMin', 'sentimentMax', 'sinceHours', 'limit']) if (num in value && !isNumber(value[num])) return undefined;
  return value;
}

function symbols(value: unknown): string[] | undefined {
  return Array.isArray(value) ? value.filter(isText) : undefined;
}

function groups(value: unknown): BackupSections['watchlistGroups'] {
  if (!isObject(value) || !Array.isArray(value.groups)) return undefined;
  const list: WatchlistGroup[] = value.groups
    .filter((g): g is Json => isObject(g) && isText(g.id) && g.id !== '' && isText(g.name) && g.name !== '' && Array.isArray(g.symbols))
    .map((g) => ({ id: g.id as string, name: g.name as string, symbols: (g.symbols as unknown[]).filter(isText) }));
  return { activeId: textOrNull(value.activeId), groups: list };
}

function widths(value: unknown): BackupSections['sidebarWidths'] {
  return isObject(value) && isNumber(value.sidebar) && isNumber(value.chat) ? { sidebar: value.sidebar, chat: value.chat } : undefined;
}

function tabs(value: unknown): BackupSections['openTabs'] {
  if (!isObject(value) || !Array.isArray(value.tabs)) return undefined;
  const list = value.tabs
    .filter(
      (t): t is Json =>
        isObject(t) && isText(t.id) && isText(t.component) && isText(t.tabComponent) && isText(t.title) && isObject(t.params),
    )
    .map((t) => ({ id: t.id, component: t.component, tabComponent: t.tabComponent, title: t.title, params: t.params }) as OpenTab);
  return { tabs: list, activeTabId: textOrNull(value.activeTabId) };
}

function facts(value: unknown): MemoryFact[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value.filter(
    (f): f is MemoryFact => isObject(f) && isText(f.id) && isText(f.type) && isText(f.content) && Array.isArray(f.symbols),
  );
}

const CHECKS: { [K in keyof BackupSections]-?: (value: unknown) => BackupSections[K] } = {
  workspaces,
  dashboardPins: pins,
  dashboardLayout: layout,
  newsFilters,
  watchlistSymbols: symbols,
  watchlistGroups: groups,
  sidebarWidths: widths,
  openTabs: tabs,
  memoryFacts: facts,
};

export function parseBackup(text: string): ParseResult {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch (error) {
    return { ok: false, reason: 'invalid_json', message: `Could not parse JSON: ${(error as Error).message}` };
  }
  if (!isObject(data)) return { ok: false, reason: 'missing_required', message: 'Backup file must be a JSON object' };
  if (data.version !== 1) {
    return {
      ok: false,
      reason: 'unsupported_version',
      message: `Unsupported backup version: ${String(data.version)}. Only version 1 is supported.`,
    };
  }
  if (!isText(data.exportedAt)) {
    return { ok: false, reason: 'missing_required', message: 'Backup file is missing required field "exportedAt"' };
  }
  if (!isObject(data.sections)) {
    return { ok: false, reason: 'missing_required', message: 'Backup file is missing required field "sections"' };
  }
  const sections: BackupSections = {};
  for (const name of Object.keys(CHECKS) as (keyof BackupSections)[]) {
    if (!(name in data.sections)) continue;
    const checked = CHECKS[name](data.sections[name]);
    if (checked !== undefined) (sections as Record<string, unknown>)[name] = checked;
  }
  const backup: Backup = { version: 1, exportedAt: data.exportedAt, sections };
  if (isText(data.appVersion)) backup.appVersion = data.appVersion;
  return { ok: true, backup };
}
