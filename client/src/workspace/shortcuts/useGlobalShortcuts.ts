// The window-wide keyboard shortcuts. They act even while a text field has focus, and each one
// handled suppresses the browser's own action.
import { useEffect } from 'react';
import { platformFlags } from '../../core';
import { sendIntent } from '../events/windowEvents';
import { integrations } from '../integration/providers';
import { useLayoutStore } from '../layout/useLayoutStore';
import { useCommandPaletteStore } from '../palette/useCommandPaletteStore';
import { shortcutFor, type Shortcut } from './keys';
import { useCheatSheetStore } from './useCheatSheetStore';

export const FOCUS_CHAT_DELAY_MS = 30;

/** Whether a dialog that owns the keyboard is open (its own Escape must not also stop the chat). */
function modalOpen(): boolean {
  return typeof document !== 'undefined' && document.querySelector('[aria-modal="true"]') !== null;
}

/** Runs a shortcut; false when it had nothing to do, so the key keeps its usual effect. */
export function runShortcut(shortcut: Shortcut, event: Pick<KeyboardEvent, 'defaultPrevented'>): boolean {
  const layout = useLayoutStore.getState();
  switch (shortcut.type) {
    case 'cheat-sheet':
      useCheatSheetStore.getState().toggle();
      return true;
    case 'palette':
      useCommandPaletteStore.getState().toggle();
      return true;
    case 'focus-search':
      sendIntent('vexa:focus-search');
      return true;
    case 'escape': {
      if (event.defaultPrevented) return false;
      if (useCheatSheetStore.getState().open) {
        useCheatSheetStore.getState().close();
        return true;
      }
      if (useCommandPaletteStore.getState().open) {
        useCommandPaletteStore.getState().closePalette();
        return true;
      }
      if (modalOpen()) return false;
      return integrations().chat.stopStreaming();
    }
    case 'cycle':
      layout.cyclePanels(shortcut.step);
      return true;
    case 'sidebar':
      layout.toggleSidebar();
      return true;
    case 'chat':
      layout.toggleChat();
      return true;
    case 'focus-chat':
      layout.openColumn('chat');
      if (shortcut.newTab) integrations().chat.openNewTab();
      setTimeout(() => sendIntent('vexa:focus-chat', { newTab: shortcut.newTab }), FOCUS_CHAT_DELAY_MS);
      return true;
    case 'dashboard':
      layout.openDashboardTab();
      return true;
    case 'portfolio':
      layout.openPortfolioTab();
      return true;
    case 'close-tab':
      layout.closeActiveTab();
      return true;
    case 'panel':
      layout.activatePanelAt(shortcut.n);
      return true;
  }
}

export function useGlobalShortcuts(): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const shortcut = shortcutFor(event, platformFlags.hasAppleKeyboard);
      if (!shortcut) return;
      if (runShortcut(shortcut, event)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
