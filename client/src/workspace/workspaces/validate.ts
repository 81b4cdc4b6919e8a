// Pure rules of the workspaces: reading stored records, the defaults of a first run, the snapshot
// size cap, and finding a workspace by what a person typed.
import { SNAPSHOT_CAP_BYTES, type Workspace, type WorkspaceSnapshot } from './types';
import { findTemplate, templateLayoutSet } from './templates';

const isObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

/** The workspace records among stored entries; an entry missing a required field is dropped. */
export function validWorkspaces(value: unknown): Workspace[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (entry): entry is Workspace =>
      isObject(entry) &&
      typeof entry.id === 'string' &&
      typeof entry.name === 'string' &&
      typeof entry.createdAt === 'number' &&
      typeof entry.updatedAt === 'number' &&
      isObject(entry.snapshot),
  );
}

/** Stored text of the list: the valid records, and whether the key was there at all. */
export function parseStoredWorkspaces(text: string | null): { workspaces: Workspace[]; keyExists: boolean } {
  if (text === null) return { workspaces: [], keyExists: false };
  try {
    return { workspaces: validWorkspaces(JSON.parse(text)), keyExists: true };
  } catch {
    return { workspaces: [], keyExists: true };
  }
}

/** The two workspaces a first run starts with, none of them active. */
export function defaultWorkspaces(now: number, newId: () => string): Workspace[] {
  const make = (name: string, icon: string, templateId: string, offset: number): Workspace => {
    const template = findTemplate(templateId)!;
    return {
      id: newId(),
      name,
      icon,
      createdAt: now + offset,
      updatedAt: now + offset,
      snapshot: { watchlistSymbols: [], dashboardLayout: templateLayoutSet(template), templateId },
    };
  };
  return [make('Macro desk', 'Globe', 'macro', 0), make('Crypto trader', 'Bitcoin', 'crypto', 1)];
}

/** Bytes of a snapshot as UTF-8 JSON. */
export function snapshotBytes(snapshot: WorkspaceSnapshot): number {
  return new TextEncoder().encode(JSON.stringify(snapshot)).length;
}

export const isOverCap = (snapshot: WorkspaceSnapshot) => snapshotBytes(snapshot) > SNAPSHOT_CAP_BYTES;

/** The best match for a typed name: equal, else starting with it, else containing it; case is ignored. */
export function resolveWorkspaceByName(workspaces: readonly Workspace[], typed: string): Workspace | undefined {
  const needle = typed.trim().toLowerCase();
  if (!needle) return undefined;
  const lower = (w: Workspace) => w.name.toLowerCase();
  return (
    workspaces.find((w) => lower(w) === needle) ??
    workspaces.find((w) => lower(w).startsWith(needle)) ??
    workspaces.find((w) => lower(w).includes(needle))
  );
}
