// Where the dashboard's layout lives: in the active workspace, or on its own when none is active.
import { KEYS, readJson, say } from '../../core';
import { showToast } from '../toasts/toast';
import { storeText } from '../storage';
import { useWorkspaceStore } from '../workspaces/useWorkspaceStore';
import { readLayoutSet } from './layoutMath';
import type { LayoutSet } from './layoutTypes';
import { DASHBOARD_TEXT } from './texts';

export function readStandaloneLayout(): Partial<LayoutSet> | null {
  return readLayoutSet(readJson<unknown>(KEYS.dashboardLayout, null));
}

/** Writes the stand-alone layout; a full storage is reported to the user. */
export function writeStandaloneLayout(set: LayoutSet): boolean {
  const outcome = storeText(KEYS.dashboardLayout, JSON.stringify(set));
  if (outcome === 'quota') showToast('error', say(DASHBOARD_TEXT.storageFull));
  return outcome === 'ok';
}

/** The stored layout in effect: the active workspace's, else the stand-alone one when no workspace is active. */
export function storedLayoutInEffect(): Partial<LayoutSet> | null {
  const active = useWorkspaceStore.getState().getActive();
  if (active) return readLayoutSet(active.snapshot.dashboardLayout);
  return readStandaloneLayout();
}

/** Keeps a layout set where it belongs: the active workspace, else the stand-alone key. */
export function persistLayoutSet(set: LayoutSet): void {
  const store = useWorkspaceStore.getState();
  const active = store.getActive();
  if (active) store.updateSnapshot(active.id, { dashboardLayout: set });
  else writeStandaloneLayout(set);
}
