// The saved workspaces and which one is active. Purely local: nothing here reaches the backend.
import { create } from 'zustand';
import { KEYS, readText, removeKey, say } from '../../core';
import { storeText } from '../storage';
import { showToast } from '../toasts/toast';
import { WORKSPACE_TEXT } from './texts';
import { SNAPSHOT_CAP_BYTES, type Workspace, type WorkspaceSnapshot } from './types';
import { defaultWorkspaces, isOverCap, parseStoredWorkspaces } from './validate';

export interface CreateOptions {
  icon?: string;
  snapshot?: WorkspaceSnapshot;
  activate?: boolean;
}

/** How a snapshot change ended; only "saved" may be announced as a save. */
export type SnapshotUpdate = 'saved' | 'unknown' | 'over-cap' | 'not-stored';

export interface WorkspaceState {
  workspaces: Workspace[];
  activeWorkspaceId: string | null;
  /** New id, or the empty string when refused. */
  createWorkspace(name: string, options?: CreateOptions): string;
  updateSnapshot(id: string, partial: WorkspaceSnapshot): SnapshotUpdate;
  deleteWorkspace(id: string): void;
  switchTo(id: string | null): void;
  rename(id: string, name: string): void;
  getActive(): Workspace | undefined;
  /** Reads both keys again, as at start (used after an import replaced them). */
  reload(): void;
}

let counter = 0;
const newId = () => {
  counter += 1;
  return `ws-${Date.now()}-${counter}`;
};

function capToast(): void {
  showToast('error', say(WORKSPACE_TEXT.capToast, { cap: SNAPSHOT_CAP_BYTES / 1024 }));
}

/** Writes the list; on failure the user hears why, and the caller learns it. */
function persist(workspaces: Workspace[]): boolean {
  const outcome = storeText(KEYS.workspaces, JSON.stringify(workspaces));
  if (outcome === 'ok') return true;
  showToast('error', say(outcome === 'quota' ? WORKSPACE_TEXT.storageFull : WORKSPACE_TEXT.storageFailed));
  return false;
}

function persistActive(id: string | null): void {
  if (id === null) removeKey(KEYS.workspacesActive);
  else storeText(KEYS.workspacesActive, id);
}

function loadAtStart(): Pick<WorkspaceState, 'workspaces' | 'activeWorkspaceId'> {
  const { workspaces, keyExists } = parseStoredWorkspaces(readText(KEYS.workspaces));
  if (workspaces.length === 0 && !keyExists) {
    const defaults = defaultWorkspaces(Date.now(), newId);
    storeText(KEYS.workspaces, JSON.stringify(defaults));
    return { workspaces: defaults, activeWorkspaceId: null };
  }
  const active = readText(KEYS.workspacesActive);
  return { workspaces, activeWorkspaceId: workspaces.some((w) => w.id === active) ? active : null };
}

export const useWorkspaceStore = create<WorkspaceState>((set, get) => ({
  ...loadAtStart(),

  createWorkspace: (name, options = {}) => {
    const snapshot = options.snapshot ?? {};
    if (isOverCap(snapshot)) {
      capToast();
      return '';
    }
    const now = Date.now();
    const record: Workspace = {
      id: newId(),
      name: name.trim() || say(WORKSPACE_TEXT.untitled),
      createdAt: now,
      updatedAt: now,
      snapshot,
    };
    if (options.icon) record.icon = options.icon;
    const workspaces = [...get().workspaces, record];
    set({ workspaces });
    persist(workspaces);
    if (options.activate) {
      set({ activeWorkspaceId: record.id });
      persistActive(record.id);
    }
    return record.id;
  },

  updateSnapshot: (id, partial) => {
    const current = get().workspaces.find((w) => w.id === id);
    if (!current) return 'unknown';
    const snapshot = { ...current.snapshot, ...partial };
    if (isOverCap(snapshot)) {
      capToast();
      return 'over-cap';
    }
    const workspaces = get().workspaces.map((w) => (w.id === id ? { ...w, snapshot, updatedAt: Date.now() } : w));
    set({ workspaces });
    return persist(workspaces) ? 'saved' : 'not-stored';
  },

  deleteWorkspace: (id) => {
    const workspaces = get().workspaces.filter((w) => w.id !== id);
    if (workspaces.length === get().workspaces.length) return;
    set({ workspaces });
    persist(workspaces);
    if (get().activeWorkspaceId === id) {
      set({ activeWorkspaceId: null });
      persistActive(null);
    }
  },

  switchTo: (id) => {
    if (id !== null && !get().workspaces.some((w) => w.id === id)) return;
    persistActive(id);
    set({ activeWorkspaceId: id });
  },

  rename: (id, name) => {
    const trimmed = name.trim();
    if (!trimmed || !get().workspaces.some((w) => w.id === id)) return;
    const workspaces = get().workspaces.map((w) => (w.id === id ? { ...w, name: trimmed, updatedAt: Date.now() } : w));
    set({ workspaces });
    persist(workspaces);
  },

  getActive: () => {
    const { workspaces, activeWorkspaceId } = get();
    return workspaces.find((w) => w.id === activeWorkspaceId);
  },

  reload: () => set(loadAtStart()),
}));
