// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flushPendingSaves } from '../../core';
import type { DockHandle, DockPanelInfo } from './dockHandle';
import { flushOpenTabsSave, readOpenTabs, SAVE_DELAY_MS, scheduleOpenTabsSave } from './openTabs';

function dockWith(panels: DockPanelInfo[], active: string | null): DockHandle {
  return {
    panels: () => panels,
    hasPanel: (id) => panels.some((p) => p.id === id),
    activate: () => undefined,
    remove: () => undefined,
    add: () => undefined,
    activePanelId: () => active,
    activeGroupId: () => null,
    groupCount: () => 1,
    updateParams: () => undefined,
  };
}

const aapl = { id: 'STOCK-AAPL', title: 'AAPL', params: { asset: { symbol: 'AAPL', name: 'Apple Inc.', type: 'STOCK' } } };

describe('saving the open tabs', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  it('writes the last requested state once the delay has passed', () => {
    scheduleOpenTabsSave(dockWith([{ id: 'dashboard', title: 'Dashboard', params: {} }], 'dashboard'));
    scheduleOpenTabsSave(dockWith([{ id: 'dashboard', title: 'Dashboard', params: {} }, aapl], 'STOCK-AAPL'));
    expect(readOpenTabs().tabs).toEqual([]);
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    expect(readOpenTabs().tabs.map((t) => t.id)).toEqual(['dashboard', 'STOCK-AAPL']);
    expect(readOpenTabs().activeTabId).toBe('STOCK-AAPL');
  });

  it('a flush when the page goes away writes the pending state at once, and only once', () => {
    scheduleOpenTabsSave(dockWith([aapl], 'STOCK-AAPL'));
    flushOpenTabsSave();
    expect(readOpenTabs().tabs.map((t) => t.id)).toEqual(['STOCK-AAPL']);
    localStorage.clear();
    vi.advanceTimersByTime(SAVE_DELAY_MS);
    flushOpenTabsSave();
    expect(readOpenTabs().tabs).toEqual([]);
  });

  it('is written by the flush that runs before a restart for an update', async () => {
    scheduleOpenTabsSave(dockWith([aapl], 'STOCK-AAPL'));
    await flushPendingSaves();
    expect(readOpenTabs().tabs.map((t) => t.id)).toEqual(['STOCK-AAPL']);
  });
});
