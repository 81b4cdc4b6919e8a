// Work the frame does once it is shown: the rail's first opening, auto-collapse on resize, the
// backup's access to the live stores, and the application-level handler for asset notes.
import { useEffect, useLayoutEffect } from 'react';
import { KEYS } from '../../core';
import { registerBackupAccessor, type BackupAccessors } from '../../settings';
import { classifySymbol } from '../../market';
import { clearHeldIntents, sendIntent, sendWindowEvent, useWindowEvent } from '../events/windowEvents';
import { useLayoutStore } from '../layout/useLayoutStore';
import { useWorkspaceStore } from '../workspaces/useWorkspaceStore';

export const RESIZE_DEBOUNCE_MS = 150;

let railOpenedThisStart = false;

/** Once per start, the AI activity rail opens, unless the user has already toggled it. */
function openRailOnce(): void {
  if (railOpenedThisStart) return;
  railOpenedThisStart = true;
  const s = useLayoutStore.getState();
  if (s.activityRailCollapsed && !s.activityRailManuallyOpened) useLayoutStore.setState({ activityRailCollapsed: false });
}

function useAutoCollapse(): void {
  // Before the first paint, so that the dock does not open at one width and jump to another.
  useLayoutEffect(() => {
    useLayoutStore.getState().autoCollapse(window.innerWidth);
  }, []);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const onResize = () => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => useLayoutStore.getState().autoCollapse(window.innerWidth), RESIZE_DEBOUNCE_MS);
    };
    window.addEventListener('resize', onResize);
    return () => {
      if (timer) clearTimeout(timer);
      window.removeEventListener('resize', onResize);
    };
  }, []);
}

/** Writes that must fail loudly: the backup import rolls back on an error. */
function strictSet(key: string, value: string | null): void {
  if (value === null) window.localStorage.removeItem(key);
  else window.localStorage.setItem(key, value);
}

const workspacesAccessor: BackupAccessors['workspaces'] = {
  read: () => {
    const { workspaces, activeWorkspaceId } = useWorkspaceStore.getState();
    return { workspaces: workspaces as unknown as ReturnType<BackupAccessors['workspaces']['read']>['workspaces'], activeWorkspaceId };
  },
  write: (value) => {
    strictSet(KEYS.workspaces, JSON.stringify(value.workspaces));
    strictSet(KEYS.workspacesActive, value.activeWorkspaceId);
    useWorkspaceStore.getState().reload();
  },
};

const widthsAccessor: BackupAccessors['sidebarWidths'] = {
  read: () => {
    const s = useLayoutStore.getState();
    return { sidebar: s.sidebarWidth, chat: s.chatWidth };
  },
  write: (value) => {
    strictSet(KEYS.sidebarWidth, String(value.sidebar));
    strictSet(KEYS.chatWidth, String(value.chat));
    useLayoutStore.getState().setSidebarWidth(value.sidebar);
    useLayoutStore.getState().setChatWidth(value.chat);
  },
};

export function useFrameStart(): void {
  useLayoutEffect(() => {
    openRailOnce();
  }, []);
  useAutoCollapse();
  useEffect(() => {
    const undo = [registerBackupAccessor('workspaces', workspacesAccessor), registerBackupAccessor('sidebarWidths', widthsAccessor)];
    return () => {
      undo.forEach((u) => u());
      // Leaving the signed-in window (sign-out): nothing meant for this session may reach the next.
      clearHeldIntents();
    };
  }, []);

  // "/note" and other senders: open the asset with its notes, then hand the text to the notes
  // editor once. The hand-over is marked so that this handler lets it pass.
  useWindowEvent('vexa:open-asset-notes', ({ symbol, content, delivered }) => {
    if (delivered) return false;
    if (typeof symbol !== 'string' || !symbol.trim()) return;
    const upper = symbol.trim().toUpperCase();
    useLayoutStore.getState().openAssetTab({ symbol: upper, name: upper, type: classifySymbol(upper) }, undefined, { section: 'notes' });
    requestAnimationFrame(() => {
      sendWindowEvent('vexa:focus-asset-section', { symbol: upper, section: 'notes' });
      sendIntent('vexa:open-asset-notes', { symbol: upper, ...(typeof content === 'string' ? { content } : {}), delivered: true });
    });
  });
}
