import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core';
import type { BotApi, TradesQuery } from './botApi';
import { tradesPath } from './botApi';
import { createBotStore, NO_ACCESS_TEXT } from './createBotStore';

interface Pending {
  query: TradesQuery;
  resolve: (value: unknown) => void;
}

function harness() {
  const pending: Pending[] = [];
  const api = {
    trades: (_id: string, query: TradesQuery) => new Promise((resolve) => pending.push({ query, resolve })),
    positions: () => Promise.reject(new ApiError('GET', '/bot/portfolio/p/positions', 403)),
    metrics: () => Promise.reject(new Error('boom')),
  } as unknown as BotApi;
  const store = createBotStore({ api, kept: { read: () => ({ activePortfolioId: null, metricsPanelExpanded: false }), write: () => {} } });
  return { store, pending };
}

const trade = (id: string, status = 'OPEN') => ({ id, ticker: 'AAPL', side: 'BUY', status, thesis: 'momentum', signals: [] });

describe('trades pages', () => {
  it('drops the answer of a filter the user has since left', async () => {
    const { store, pending } = harness();
    const closed = store.getState().loadTradesPage('p', { reset: true, status: 'CLOSED' });
    const open = store.getState().loadTradesPage('p', { reset: true, status: 'OPEN' });
    pending[1].resolve({ trades: [trade('o1')], nextCursor: 'c1' });
    pending[0].resolve({ trades: [trade('c9', 'CLOSED')], nextCursor: null });
    await Promise.all([closed, open]);
    const list = store.getState().allTradesById.p;
    expect(list.trades.map((t) => t.id)).toEqual(['o1']);
    expect(list.status).toBe('OPEN');
    expect(list.nextCursor).toBe('c1');
  });

  it('appends a further page only while it continues the trades held', async () => {
    const { store, pending } = harness();
    const first = store.getState().loadTradesPage('p', { reset: true, status: null });
    pending[0].resolve({ trades: [trade('t1')], nextCursor: 'c1' });
    await first;
    const more = store.getState().loadTradesPage('p', { cursor: 'c1' });
    expect(pending[1].query).toEqual({ cursor: 'c1', limit: 50, status: null, side: null });
    // The filter changes while "Load more" is on its way: its answer belongs to the old list.
    const refiltered = store.getState().loadTradesPage('p', { reset: true, status: 'CLOSED' });
    pending[1].resolve({ trades: [trade('t2')], nextCursor: null });
    pending[2].resolve({ trades: [trade('c1', 'CLOSED')], nextCursor: null });
    expect(await more).toBeNull();
    await refiltered;
    expect(store.getState().allTradesById.p.trades.map((t) => t.id)).toEqual(['c1']);
  });
});

it('records errors under their own keys and takes 401/403/404 as no access', async () => {
  const { store } = harness();
  await store.getState().loadMetrics('p');
  expect(store.getState().errors['metrics:p']).toEqual({ en: 'boom', es: 'boom' });
  expect(store.getState().accessDenied).toBe(false);
  await store.getState().loadPositions('p');
  expect(store.getState().errors['positions:p']).toEqual(NO_ACCESS_TEXT);
  expect(store.getState().accessDenied).toBe(true);
});

it.each([
  [{}, '/bot/portfolio/p%2F1/trades'],
  [{ limit: 20 }, '/bot/portfolio/p%2F1/trades?limit=20'],
  [{ side: 'SELL', status: 'OPEN', limit: 50, cursor: 'a b' }, '/bot/portfolio/p%2F1/trades?cursor=a%20b&limit=50&status=OPEN&side=SELL'],
] as const)('builds the trades address %#', (query, path) => {
  expect(tradesPath('p/1', query)).toBe(path);
});
