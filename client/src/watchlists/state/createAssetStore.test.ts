import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core';
import { memoryArea } from '../../core/persistence/storage';
import { createAssetStore, type AssetStore } from './createAssetStore';
import { createWatchlistApi, type HttpLike } from './watchlistApi';

type Handler = (path: string, body?: unknown) => unknown;

/** An HTTP stand-in whose answers a test sets per "METHOD path"; each call is recorded. */
function fakeHttp() {
  const routes = new Map<string, Handler>();
  const calls: string[] = [];
  const run = async (method: string, path: string, body?: unknown) => {
    calls.push(`${method} ${path}`);
    const key = [...routes.keys()].find((k) => k === `${method} ${path}` || (k.endsWith('*') && `${method} ${path}`.startsWith(k.slice(0, -1))));
    if (!key) throw new ApiError(method as 'GET', path, 500);
    return routes.get(key)!(path, body);
  };
  const http: HttpLike = {
    get: (p) => run('GET', p) as never,
    post: (p, b) => run('POST', p, b) as never,
    put: (p, b) => run('PUT', p, b) as never,
    patch: (p, b) => run('PATCH', p, b) as never,
    delete: (p) => run('DELETE', p) as never,
  };
  return { http, routes, calls };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let net: ReturnType<typeof fakeHttp>;
let storage: ReturnType<typeof memoryArea>;
let toasts: string[];
let warnings: string[];
let store: AssetStore;
let clock = 0;
const s = () => store.getState();
const symbols = () => s().watchlist.map((a) => a.symbol);

function build(initial: Record<string, string> = {}) {
  storage = memoryArea(initial);
  store = createAssetStore({
    api: createWatchlistApi(net.http, () => clock),
    area: () => storage,
    errorText: (key, values) => `${key}${values ? ` ${JSON.stringify(values)}` : ''}`,
    toast: (_kind, message) => toasts.push(message),
    track: () => undefined,
    warn: (message) => warnings.push(String(message)),
  });
  return store;
}

const list = (id: string, name: string, items: Array<[string, string]> = []) => ({
  id,
  name,
  items: items.map(([symbol, itemId]) => ({ id: itemId, symbol, name: symbol, assetType: 'STOCK', currentPrice: 10, dayChangePercent: 1 })),
});

beforeEach(() => {
  net = fakeHttp();
  toasts = [];
  warnings = [];
  net.routes.set('GET /watchlists/folders', () => []);
  net.routes.set('GET /stocks/snapshots/alpaca*', () => ({}));
  net.routes.set('GET /crypto/prices*', () => ({}));
});

afterEach(() => vi.useRealTimers());

describe('start-up and loading', () => {
  it('starts from an empty "Main" placeholder and drops it once the backend has lists', async () => {
    build();
    expect(s().watchlists.map((g) => g.id)).toEqual(['local-main']);
    net.routes.set('GET /watchlists/all', () => [list('w1', 'Main', [['AAPL', 'i1']])]);
    await s().loadWatchlist();
    expect(s().watchlists.map((g) => g.id)).toEqual(['w1']);
    expect(s().watchlistId).toBe('w1');
    expect(s().itemIdMap).toEqual({ AAPL: 'i1' });
    expect(JSON.parse(storage.data.get('vexa:watchlist-groups-v1')!)[0].id).toBe('w1');
  });

  it('folds the legacy single list into one group and falls back to the default list when the full load fails', async () => {
    build({ 'vexa:watchlist': '["AAPL","MSFT"]', 'vexa:watchlistId': 'old', 'vexa:itemIdMap': '{"AAPL":"x"}' });
    expect(s().watchlists).toEqual([{ id: 'old', name: 'Main', symbols: expect.any(Array), itemIdMap: { AAPL: 'x' } }]);
    net.routes.set('GET /watchlists/default', () => list('old', 'Main', [['AAPL', 'x']]));
    await s().loadWatchlist();
    expect(net.calls).toContain('GET /watchlists/all');
    expect(symbols()).toEqual(['AAPL']);
    expect(s().watchlistLoading).toBe(false);
  });

  it('refreshes a 500-symbol list with one list request and one price request per asset class', async () => {
    const items = Array.from({ length: 500 }, (_, i) => ({ id: `i${i}`, symbol: i % 2 ? `S${i}` : `C${i}-USD`, assetType: i % 2 ? 'STOCK' : 'CRYPTO' }));
    net.routes.set('GET /watchlists/all', () => [{ id: 'w1', name: 'Main', items }]);
    net.routes.set('GET /crypto/prices*', () => ({ 'C0-USD': { price: 3, todaysChangePerc: 1 } }));
    build();
    await s().loadWatchlist();
    net.calls.length = 0;
    clock += 2100;
    await s().refreshPrices();
    expect(net.calls.map((c) => c.split('?')[0]).sort()).toEqual(['GET /crypto/prices', 'GET /stocks/snapshots/alpaca', 'GET /watchlists/all']);
    expect(s().watchlist[0]).toMatchObject({ symbol: 'C0-USD', price: 3, changePercent: 1 });
  });

  it('shares one list request among callers within two seconds', async () => {
    build();
    const answer = deferred<unknown>();
    net.routes.set('GET /watchlists/all', () => answer.promise);
    const both = Promise.all([s().loadWatchlist(), s().refreshPrices()]);
    answer.resolve([list('w1', 'Main')]);
    await both;
    await s().refreshPrices();
    expect(net.calls.filter((c) => c === 'GET /watchlists/all')).toHaveLength(1);
  });
});

describe('adding and removing symbols', () => {
  beforeEach(async () => {
    build();
    net.routes.set('GET /watchlists/all', () => [list('w1', 'Main', [['AAPL', 'i1']])]);
    await s().loadWatchlist();
    net.calls.length = 0;
  });

  it('records the item id and the backend price of a saved symbol', async () => {
    net.routes.set('POST /watchlists/w1/items', () => ({ id: 'i2', name: 'Bitcoin', currentPrice: 50000, dayChangePercent: 2 }));
    await s().addToWatchlist({ symbol: 'BTC-USD', name: 'BTC-USD', type: 'CRYPTO' });
    expect(s().itemIdMap['BTC-USD']).toBe('i2');
    expect(s().watchlist[1]).toMatchObject({ symbol: 'BTC-USD', name: 'Bitcoin', type: 'CRYPTO', price: 50000, changePercent: 2 });
  });

  it('takes the row back with the toast when the save fails', async () => {
    await s().addToWatchlist({ symbol: 'MSFT', name: 'MSFT', type: 'STOCK' });
    expect(symbols()).toEqual(['AAPL']);
    expect(toasts).toEqual(['couldNotSave {"symbol":"MSFT"}']);
  });

  it('puts a row back with its item id when the delete fails', async () => {
    await s().removeFromWatchlist('AAPL');
    expect(symbols()).toEqual(['AAPL']);
    expect(s().itemIdMap).toEqual({ AAPL: 'i1' });
    expect(toasts).toEqual(['couldNotRemove {"symbol":"AAPL"}']);
  });

  it('deletes the new item when the symbol was removed while its save was in flight', async () => {
    const answer = deferred<unknown>();
    net.routes.set('POST /watchlists/w1/items', () => answer.promise);
    net.routes.set('DELETE /watchlists/w1/items/i9', () => undefined);
    const adding = s().addToWatchlist({ symbol: 'NVDA', name: 'NVDA', type: 'STOCK' });
    await s().removeFromWatchlist('NVDA');
    answer.resolve({ id: 'i9', currentPrice: 1 });
    await adding;
    await flush();
    expect(net.calls).toContain('DELETE /watchlists/w1/items/i9');
    expect(symbols()).toEqual(['AAPL']);
  });

  it('keeps an add in flight through a refresh that does not have it yet', async () => {
    const answer = deferred<unknown>();
    net.routes.set('POST /watchlists/w1/items', () => answer.promise);
    const adding = s().addToWatchlist({ symbol: 'NVDA', name: 'NVDA', type: 'STOCK' });
    clock += 2100;
    await s().refreshPrices();
    expect(symbols()).toEqual(['AAPL', 'NVDA']);
    answer.resolve({ id: 'i3', currentPrice: 5 });
    await adding;
    expect(s().itemIdMap.NVDA).toBe('i3');
  });

  it('sends one delete for two quick removes of the same item', async () => {
    const gone = deferred<unknown>();
    net.routes.set('DELETE /watchlists/w1/items/i1', () => gone.promise);
    const api = createWatchlistApi(net.http);
    const both = Promise.all([api.removeItem('w1', 'i1'), api.removeItem('w1', 'i1')]);
    gone.resolve(undefined);
    await both;
    expect(net.calls.filter((c) => c.startsWith('DELETE'))).toHaveLength(1);
  });
});

describe('a list that exists only on this device', () => {
  it('is created once on the backend for two quick adds, and both symbols are saved on it', async () => {
    build();
    const created = deferred<unknown>();
    net.routes.set('POST /watchlists', () => created.promise);
    let item = 0;
    net.routes.set('POST /watchlists/w9/items', () => ({ id: `n${++item}`, currentPrice: 1 }));
    const a = s().addToWatchlist({ symbol: 'AAPL', name: 'AAPL', type: 'STOCK' });
    const b = s().addToWatchlist({ symbol: 'BTC-USD', name: 'BTC-USD', type: 'CRYPTO' });
    created.resolve({ id: 'w9', name: 'Main' });
    await Promise.all([a, b]);
    await flush();
    expect(net.calls.filter((c) => c === 'POST /watchlists')).toHaveLength(1);
    expect(s().watchlistId).toBe('w9');
    expect(s().itemIdMap).toEqual({ AAPL: expect.any(String), 'BTC-USD': expect.any(String) });
    expect(s().watchlists[0].pendingSync).toBeUndefined();
  });

  it('takes the symbol back with the toast when the list cannot be created', async () => {
    build();
    await s().addToWatchlist({ symbol: 'AAPL', name: 'AAPL', type: 'STOCK' });
    expect(symbols()).toEqual([]);
    expect(toasts).toEqual(['couldNotSave {"symbol":"AAPL"}']);
  });

  it('joins the backend list of the same name when the backend already has one', async () => {
    build();
    net.routes.set('POST /watchlists', () => {
      throw new ApiError('POST', '/watchlists', 409);
    });
    net.routes.set('GET /watchlists/all', () => [list('srv', 'Main')]);
    net.routes.set('POST /watchlists/srv/items', () => ({ id: 'k', currentPrice: 1 }));
    await s().addToWatchlist({ symbol: 'AAPL', name: 'AAPL', type: 'STOCK' });
    expect(s().watchlists.map((g) => g.id)).toEqual(['srv']);
    expect(s().itemIdMap).toEqual({ AAPL: 'k' });
  });

  it('survives a reload while the backend is away and after it comes back', async () => {
    build({ 'vexa:watchlist-groups-v1': JSON.stringify([{ id: 'local-x', name: 'Ideas', symbols: ['AMD'], itemIdMap: {} }]) });
    await s().loadWatchlist();
    expect(s().watchlists.map((g) => g.id)).toEqual(['local-x']);
    net.routes.set('GET /watchlists/all', () => [list('w1', 'Main')]);
    await s().refreshPrices();
    expect(s().watchlists.map((g) => `${g.id}:${g.symbols.map((a) => a.symbol)}`)).toEqual(['w1:', 'local-x:AMD']);
  });
});

describe('group operations', () => {
  beforeEach(async () => {
    build();
    net.routes.set('GET /watchlists/all', () => [list('a', 'Main'), list('b', 'Tech'), list('c', 'Energy')]);
    await s().loadWatchlist();
  });

  it('refuses bad and duplicate names before asking the backend', async () => {
    await expect(s().createWatchlistGroup('  ')).rejects.toThrow('required');
    await expect(s().createWatchlistGroup(' tech ')).rejects.toThrow('duplicate {"name":"tech"}');
    await expect(s().renameWatchlistGroup('a', 'ENERGY')).rejects.toThrow('duplicate');
    await expect(s().renameWatchlistGroup('zz', 'x')).rejects.toThrow('notFound');
    expect(net.calls.filter((c) => !c.startsWith('GET'))).toEqual([]);
  });

  it('creates a list and makes it active', async () => {
    net.routes.set('POST /watchlists', (_p, body) => ({ id: 'd', name: (body as { name: string }).name }));
    expect(await s().createWatchlistGroup(' Crypto ')).toBe('d');
    expect(s().watchlistId).toBe('d');
    expect(s().watchlists.map((g) => g.name)).toEqual(['Main', 'Tech', 'Energy', 'Crypto']);
  });

  it('puts the old name back when the backend refuses a rename, and passes the error on', async () => {
    await expect(s().renameWatchlistGroup('b', 'Chips')).rejects.toThrow('PATCH /watchlists/b: 500');
    expect(s().watchlists[1].name).toBe('Tech');
  });

  it('restores a deleted list and the active one when the backend refuses', async () => {
    s().setActiveWatchlist('c');
    await expect(s().deleteWatchlistGroup('c')).rejects.toThrow();
    expect(s().watchlists.map((g) => g.id)).toEqual(['a', 'b', 'c']);
    expect(s().watchlistId).toBe('c');
  });

  it('moves the active list to the one before after a delete, and refuses the last', async () => {
    net.routes.set('DELETE /watchlists/*', () => undefined);
    s().setActiveWatchlist('c');
    await s().deleteWatchlistGroup('c');
    expect(s().watchlistId).toBe('b');
    await s().deleteWatchlistGroup('a');
    await expect(s().deleteWatchlistGroup('b')).rejects.toThrow('lastList');
    expect(s().watchlists.map((g) => g.id)).toEqual(['b']);
  });
});

describe('backup import', () => {
  it('leaves one empty pending "Main" for a backup without groups', async () => {
    build();
    await s().replaceWatchlists([], null);
    expect(s().watchlists).toEqual([{ id: 'local-main', name: 'Main', symbols: [], itemIdMap: {}, pendingSync: true }]);
  });

  it('adds missing symbols to a known list, creates new lists, and deletes nothing the import keeps', async () => {
    build();
    net.routes.set('GET /watchlists/all', () => [list('w1', 'Main', [['AAPL', 'i1']])]);
    await s().loadWatchlist();
    net.calls.length = 0;
    net.routes.set('POST /watchlists/w1/items', () => ({ id: 'i2', currentPrice: 1 }));
    net.routes.set('POST /watchlists', () => ({ id: 'w2', name: 'Other' }));
    net.routes.set('POST /watchlists/w2/items', () => ({ id: 'j1', currentPrice: 1 }));
    await s().replaceWatchlists(
      [
        { id: 'w1', name: 'Main', symbols: ['AAPL', 'MSFT'] },
        { id: 'foreign-7', name: 'Other', symbols: ['TSLA'] },
      ],
      'foreign-7',
    );
    expect(net.calls).toEqual(['POST /watchlists/w1/items', 'POST /watchlists', 'POST /watchlists/w2/items']);
    expect(s().watchlists.map((g) => [g.id, g.itemIdMap, g.pendingSync])).toEqual([
      ['w1', { AAPL: 'i1', MSFT: 'i2' }, undefined],
      ['w2', { TSLA: 'j1' }, undefined],
    ]);
    expect(s().watchlistId).toBe('w2');
  });

  it('logs each failed step and goes on with the next group', async () => {
    build();
    net.routes.set('POST /watchlists', (_p, body) => {
      if ((body as { name: string }).name === 'Bad') throw new ApiError('POST', '/watchlists', 500);
      return { id: 'ok', name: 'Good' };
    });
    net.routes.set('POST /watchlists/ok/items', () => ({ id: 'x', currentPrice: 1 }));
    await s().replaceWatchlists(
      [
        { id: 'local-1', name: 'Bad', symbols: ['A'] },
        { id: 'local-2', name: 'Good', symbols: ['B'] },
      ],
      null,
    );
    expect(warnings).toEqual(['[replaceWatchlists] whole group failed in group Bad']);
    expect(s().watchlists.map((g) => [g.id, g.pendingSync])).toEqual([
      ['local-1', true],
      ['ok', undefined],
    ]);
  });
});

describe('folders', () => {
  it('saves the whole tree once, 800 ms after the last change', async () => {
    vi.useFakeTimers();
    build();
    net.routes.set('PUT /watchlists/folders', (_p, body) => (body as { folders: unknown }).folders);
    const id = s().createFolder('Tech');
    s().addToFolder(id, 'AAPL');
    vi.advanceTimersByTime(700);
    s().renameFolder(id, 'Chips');
    vi.advanceTimersByTime(799);
    expect(net.calls).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(net.calls).toEqual(['PUT /watchlists/folders']);
    expect(JSON.parse(storage.data.get('vexa:folders')!)).toEqual([{ id, name: 'Chips', parentId: null, items: ['AAPL'], expanded: true }]);
  });

  it('offers local folders to an empty backend once, and takes the backend tree after that', async () => {
    build({ 'vexa:folders': JSON.stringify([{ id: 'folder-1', name: 'Old', parentId: null, items: ['AAPL'], expanded: true }]) });
    net.routes.set('PUT /watchlists/folders', (_p, body) => (body as { folders: unknown }).folders);
    await s().loadFolders();
    await s().loadFolders();
    expect(net.calls.filter((c) => c.startsWith('PUT'))).toHaveLength(1);
    expect(storage.data.get('vexa:folders-migrated-v1')).toBe('1');
    expect(s().folders).toEqual([]);
  });
});

describe('per user', () => {
  const stored = {
    'vexa:watchlist-groups-v1': JSON.stringify([{ id: 'w1', name: 'Mine', symbols: ['AAPL'], itemIdMap: {} }]),
    'vexa:folders': JSON.stringify([{ id: 'folder-1', name: 'F', items: ['AAPL'] }]),
    'vexa:recently-viewed': JSON.stringify([{ symbol: 'AAPL', name: 'Apple', type: 'STOCK' }]),
    'vexa:watchlists-owner': 'alice',
  };

  it("hides another user's lists, folders and recent assets and keeps them on the device", () => {
    build(stored);
    s().setOwner('bob');
    expect(s().watchlists.map((g) => g.id)).toEqual(['local-main']);
    expect(s().folders).toEqual([]);
    expect(s().recentlyViewed).toEqual([]);
    expect(storage.data.get('vexa:watchlists-owner')).toBe('alice');
    s().reset();
    s().setOwner('alice');
    expect(s().watchlists.map((g) => g.name)).toEqual(['Mine']);
    expect(s().recentlyViewed.map((a) => a.symbol)).toEqual(['AAPL']);
  });

  it('drops answers that arrive after sign-out', async () => {
    build(stored);
    s().setOwner('alice');
    const answer = deferred<unknown>();
    net.routes.set('GET /watchlists/all', () => answer.promise);
    const loading = s().loadWatchlist();
    s().reset();
    answer.resolve([list('w1', 'Mine', [['AAPL', 'i']]), list('w2', 'More')]);
    await loading;
    expect(s().watchlists.map((g) => g.id)).toEqual(['local-main']);
  });
});
