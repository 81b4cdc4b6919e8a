// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { provideWorkspaceIntegration, type ChatAccess } from '../integration/providers';
import { useLayoutStore } from '../layout/useLayoutStore';
import { runShortcut } from '../shortcuts/useGlobalShortcuts';
import { useCheatSheetStore } from '../shortcuts/useCheatSheetStore';
import { executeRecent, executeResult } from './CommandPalette';
import { searchPalette } from './search';
import { useCommandPaletteStore } from './useCommandPaletteStore';

const chat: ChatAccess = { ask: vi.fn(), openNewTab: vi.fn(), stopStreaming: vi.fn(() => true) };
let undo: () => void;

beforeEach(() => {
  localStorage.clear();
  undo = provideWorkspaceIntegration({ chat });
  useCommandPaletteStore.getState().clearRecents();
});
afterEach(() => {
  undo();
  vi.clearAllMocks();
  document.body.innerHTML = '';
});

describe('running palette entries', () => {
  it('runs a chat command, opens a collapsed chat and keeps the entry as the newest recent', () => {
    useLayoutStore.setState({ chatCollapsed: true });
    const palette = useCommandPaletteStore.getState();
    palette.openPalette('/fa aapl');
    executeResult(searchPalette('/fa aapl', 'en')[0], '/fa aapl');
    expect(chat.ask).toHaveBeenCalledWith({
      text: 'Run a Buffett-style fundamental analysis on AAPL. Cover moat, ROIC, free cash flow, and intrinsic value.',
      routingHint: 'fundamentals_investor',
    });
    expect(useLayoutStore.getState().chatCollapsed).toBe(false);
    const state = useCommandPaletteStore.getState();
    expect(state.open).toBe(false);
    expect(state.recents[0]).toMatchObject({ id: 'slash:fa:AAPL', query: '/fa aapl', kind: 'slash' });
    expect(JSON.parse(localStorage.getItem('vexa:command-recents-v1')!)[0].id).toBe('slash:fa:AAPL');
  });

  it('runs a recent again only when its query still gives the same entry, and otherwise shows the query', () => {
    executeRecent({ id: 'slash:fa:MSFT', label: '/fa MSFT', hint: '', kind: 'slash', query: '/fa msft', executedAt: 1 });
    expect(chat.ask).toHaveBeenCalledTimes(1);
    vi.mocked(chat.ask).mockClear();
    executeRecent({ id: 'slash:gone', label: '/gone', hint: '', kind: 'slash', query: '/macro', executedAt: 1 });
    expect(chat.ask).not.toHaveBeenCalled();
    expect(useCommandPaletteStore.getState()).toMatchObject({ open: true, query: '/macro' });
  });

  it('keeps five recents, newest first and each once', () => {
    for (const q of ['/macro', '/fa a', '/fa b', '/fa c', '/fa d', '/fa e', '/macro']) executeResult(searchPalette(q, 'en')[0], q);
    expect(useCommandPaletteStore.getState().recents.map((r) => r.query)).toEqual(['/macro', '/fa e', '/fa d', '/fa c', '/fa b']);
  });
});

describe('Escape', () => {
  it('closes the cheat sheet, then the palette, then stops the answer', () => {
    useCheatSheetStore.getState().openSheet();
    useCommandPaletteStore.getState().openPalette();
    expect(runShortcut({ type: 'escape' }, { defaultPrevented: false })).toBe(true);
    expect(useCheatSheetStore.getState().open).toBe(false);
    expect(useCommandPaletteStore.getState().open).toBe(true);
    runShortcut({ type: 'escape' }, { defaultPrevented: false });
    expect(useCommandPaletteStore.getState().open).toBe(false);
    expect(chat.stopStreaming).not.toHaveBeenCalled();
    expect(runShortcut({ type: 'escape' }, { defaultPrevented: false })).toBe(true);
    expect(chat.stopStreaming).toHaveBeenCalledTimes(1);
  });

  it('leaves the answer alone when another view already took the key or a dialog is open', () => {
    expect(runShortcut({ type: 'escape' }, { defaultPrevented: true })).toBe(false);
    document.body.innerHTML = '<div role="dialog" aria-modal="true"></div>';
    expect(runShortcut({ type: 'escape' }, { defaultPrevented: false })).toBe(false);
    expect(chat.stopStreaming).not.toHaveBeenCalled();
  });
});
