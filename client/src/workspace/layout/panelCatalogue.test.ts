import { describe, expect, it } from 'vitest';
import { columnsToCollapse, DESKTOP_COLUMNS, storedWidth, type ColumnFlags } from './columns';
import { checkedTabs } from './openTabs';
import { checkedOpenTab, panelKindForId, savedTab } from './panelCatalogue';

describe('the kind of a panel from its id', () => {
  it.each([
    ['dashboard', 'dashboard'],
    ['bot-portfolio', 'botPortfolio'],
    ['earnings-calendar', 'earningsCalendar'],
    ['STOCK-AAPL', 'asset'],
    ['CRYPTO-BTC-USD', 'asset'],
    ['FOREX-EURUSD=X', 'asset'],
    ['COMMODITY-GC=F', 'asset'],
    ['foo', null],
    ['-AAPL', null],
    ['stock-AAPL', null],
    ['BOND-US10Y', null],
    ['Dashboard', null],
  ])('%s is %s', (id, component) => {
    expect(panelKindForId(id)?.component ?? null).toBe(component);
  });

  it('writes what the save keeps, skipping panels of no kind', () => {
    expect(savedTab({ id: 'foo' })).toBeNull();
    expect(savedTab({ id: 'STOCK-AAPL', params: { asset: { symbol: 'AAPL' } } })).toEqual({
      id: 'STOCK-AAPL',
      component: 'asset',
      tabComponent: 'assetTab',
      title: 'STOCK-AAPL',
      params: { asset: { symbol: 'AAPL' } },
    });
  });
});

describe('stored tabs are rebuilt from the catalogue', () => {
  const aapl = { symbol: 'AAPL', name: 'Apple Inc.', type: 'STOCK' };

  it.each([
    [
      'a fixed panel takes its kind from the id, whatever the record says',
      { id: 'settings', component: 'asset', tabComponent: 'evilTab', title: '<img>', params: { x: 1 } },
      { id: 'settings', component: 'settings', tabComponent: 'settingsTab', title: 'Settings', params: {} },
    ],
    [
      'an asset keeps its descriptor and a known section only',
      { id: 'STOCK-AAPL', component: 'x', params: { asset: { ...aapl, extra: 'y' }, activeSection: 'notes', html: '<b>' } },
      { id: 'STOCK-AAPL', component: 'asset', tabComponent: 'assetTab', title: 'AAPL', params: { asset: aapl, activeSection: 'notes' } },
    ],
    [
      'an unknown section is dropped',
      { id: 'STOCK-AAPL', params: { asset: aapl, activeSection: 'javascript:alert(1)' } },
      { id: 'STOCK-AAPL', component: 'asset', tabComponent: 'assetTab', title: 'AAPL', params: { asset: aapl } },
    ],
    ['an asset that does not match its id is dropped', { id: 'CRYPTO-AAPL', params: { asset: aapl } }, null],
    ['an unsound symbol is dropped', { id: 'STOCK-A B', params: { asset: { ...aapl, symbol: 'A B' } } }, null],
    ['an asset tab without its asset is dropped', { id: 'STOCK-AAPL', params: {} }, null],
    ['an id of no kind is dropped', { id: 'foo', component: 'dashboard' }, null],
  ])('%s', (_, stored, expected) => {
    expect(checkedOpenTab(stored)).toEqual(expected);
  });

  it('drops repeated ids and anything that is not a list', () => {
    expect(checkedTabs([{ id: 'dashboard' }, { id: 'dashboard' }, 'x', null, { id: 'status' }]).map((t) => t.id)).toEqual(['dashboard', 'status']);
    expect(checkedTabs({ id: 'dashboard' })).toEqual([]);
  });
});

describe('columns', () => {
  const open = (manuallyOpened = false): ColumnFlags => ({ collapsed: false, manuallyOpened });
  const closed: ColumnFlags = { collapsed: true, manuallyOpened: false };

  it.each([
    [1000, { sidebar: open(), chat: open(), activityRail: open() }, false, ['chat']],
    [850, { sidebar: open(), chat: open(), activityRail: open() }, false, ['sidebar', 'chat', 'activityRail']],
    [850, { sidebar: open(true), chat: open(), activityRail: closed }, false, ['chat']],
    [1199, { sidebar: open(), chat: open(true), activityRail: open() }, false, []],
    [1200, { sidebar: open(), chat: open(), activityRail: open() }, false, []],
    [1300, { sidebar: open(), chat: open(), activityRail: open() }, true, ['chat']],
    [1100, { sidebar: open(), chat: open(), activityRail: open() }, true, ['sidebar', 'chat', 'activityRail']],
  ])('%d px collapses the right columns', (width, flags, touch, expected) => {
    expect(columnsToCollapse(width, flags, touch)).toEqual(expected);
  });

  it.each([
    [null, 240],
    ['', 240],
    ['abc', 240],
    ['300', 300],
    ['99', 180],
    ['9000', 480],
    ['250.6', 251],
  ])('a stored sidebar width of %j gives %d', (text, width) => {
    expect(storedWidth(text, DESKTOP_COLUMNS.sidebar)).toBe(width);
  });
});
