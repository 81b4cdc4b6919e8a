import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core';
import { createBrokerageStore, EMPTY_HOLDINGS, positionsByBroker } from './createBrokerageStore';
import type { BrokerageApi } from './portfolioApi';

const notFound = (path: string) => Promise.reject(new ApiError('GET', path, 404));

function setup(over: Partial<BrokerageApi> = {}) {
  const api: BrokerageApi = {
    feature: vi.fn(async () => ({ enabled: true })),
    status: vi.fn(async () => ({ connected: true, connectionId: 'c 1', lastSyncedAt: '2026-01-01T10:05:00Z', accountCount: 1 })),
    register: vi.fn(async () => ({})),
    connectUrl: vi.fn(async () => ({ redirectURI: 'http://127.0.0.1:3001/dev/brokerage/connect?session=1' })),
    accounts: vi.fn(async () => ({ accounts: [{ id: 'acc' }] })),
    holdings: vi.fn(async () => ({ connected: { positions: [{ brokerName: 'Sim', symbol: 'AAPL', quantity: 3 }] }, duplicates: ['AAPL'] })),
    sync: vi.fn(async () => ({})),
    disconnect: vi.fn(async () => undefined),
    partners: vi.fn(async () => [{ slug: 'sim', displayName: 'Sim Broker', assetClass: 'Stocks', disclosure: 'Ad' }]),
    click: vi.fn(async () => ({ url: 'https://example.test/open' })),
    ...over,
  };
  const openExternal = vi.fn(async () => true);
  let callback: (() => void) | null = null;
  const store = createBrokerageStore({ api, openExternal, onCallback: (handler) => (callback = handler) });
  return { api, store, openExternal, fire: () => callback?.() };
}

describe('brokerage store', () => {
  it.each([
    [{ enabled: true }, true],
    [{ enabled: 'true' }, false],
    [{ enabled: 1 }, false],
    [null, false],
  ])('a feature answer of %o enables: %s', async (answer, enabled) => {
    const { store } = setup({ feature: vi.fn(async () => answer) });
    await store.getState().init();
    expect(store.getState()).toMatchObject({ featureEnabled: enabled, featureChecked: true });
  });

  it('a failing feature check counts as disabled', async () => {
    const { store } = setup({ feature: vi.fn(() => Promise.reject(new Error('down'))) });
    await store.getState().init();
    expect(store.getState().featureEnabled).toBe(false);
  });

  it('404s of status, accounts and holdings mean nothing is linked, without an error', async () => {
    const { store } = setup({ status: vi.fn(() => notFound('/brokerage/status')), accounts: vi.fn(() => notFound('/a')), holdings: vi.fn(() => notFound('/h')) });
    await store.getState().refreshStatus();
    await store.getState().refreshHoldings();
    expect(store.getState()).toMatchObject({ status: { connected: false }, accounts: [], holdings: EMPTY_HOLDINGS, error: null });
  });

  it('other failures name what failed', async () => {
    const { store } = setup({ status: vi.fn(() => Promise.reject(new Error(''))), connectUrl: vi.fn(() => Promise.reject(new Error(''))) });
    await store.getState().refreshStatus();
    expect(store.getState().error).toBe('Failed to load brokerage status');
    await store.getState().connect();
    expect(store.getState()).toMatchObject({ error: 'Failed to start broker connection', connecting: false });
  });

  it('connects by registering, asking for the page and opening it outside', async () => {
    const { api, store, openExternal } = setup();
    await store.getState().connect();
    expect(api.register).toHaveBeenCalledBefore(api.connectUrl as ReturnType<typeof vi.fn>);
    expect(openExternal).toHaveBeenCalledWith('http://127.0.0.1:3001/dev/brokerage/connect?session=1');
  });

  it('the callback event refreshes status and holdings', async () => {
    const { api, store, fire } = setup();
    await store.getState().init();
    await store.getState().init(); // subscribes once only
    fire();
    await vi.waitFor(() => expect(store.getState().holdings.duplicates).toEqual(['AAPL']));
    expect(api.status).toHaveBeenCalledTimes(1);
    expect(store.getState().status.connectionId).toBe('c 1');
  });

  it('disconnects only a known connection and then clears what was linked', async () => {
    const { api, store } = setup();
    await store.getState().disconnect();
    expect(api.disconnect).not.toHaveBeenCalled();
    await store.getState().refreshStatus();
    await store.getState().refreshHoldings();
    await store.getState().disconnect();
    expect(api.disconnect).toHaveBeenCalledWith('c 1');
    expect(store.getState()).toMatchObject({ status: { connected: false }, accounts: [], holdings: { connected: { positions: [] }, duplicates: [] } });
  });

  it('a partner click opens the answered address; failures stay silent', async () => {
    const { store, openExternal } = setup();
    await store.getState().openPartner('sim');
    expect(openExternal).toHaveBeenCalledWith('https://example.test/open');
    const failing = setup({ click: vi.fn(() => Promise.reject(new Error('no'))) });
    await failing.store.getState().openPartner('sim');
    expect(failing.store.getState().error).toBeNull();
  });

  it('groups positions by broker in order of first appearance', () => {
    const p = (brokerName: string, symbol: string) => ({ brokerName, symbol, accountId: '', quantity: 1, currency: 'USD' });
    expect(positionsByBroker([p('B', '1'), p('A', '2'), p('B', '3')]).map((g) => [g.broker, g.positions.map((x) => x.symbol)])).toEqual([
      ['B', ['1', '3']],
      ['A', ['2']],
    ]);
  });
});
