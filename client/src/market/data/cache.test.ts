import { describe, expect, it, vi } from 'vitest';
import { memoryArea } from '../../core/persistence/storage';
import { MOVERS_CACHE_PREFIX, MOVERS_MEMORY_LIMIT, MoversCache, moversExchange } from './movers';
import { createSingleFlight } from './singleFlight';

describe('movers exchange', () => {
  it.each([
    ['NYSE', 'US'],
    ['nasdaq', 'US'],
    ['IBEX', 'MC'],
    ['DAX', 'XETRA'],
    ['EURONEXT', 'PA'],
    ['OTHER', 'US'],
    ['lse', 'LSE'],
    [undefined, undefined],
  ])('exchange %s -> %s', (given, expected) => {
    expect(moversExchange(given)).toBe(expected);
  });
});

describe('MoversCache', () => {
  it('serves fresh data, falls back to stale data up to 15 minutes, then fails', async () => {
    let now = 0;
    const area = memoryArea();
    const cache = new MoversCache(() => area, () => now);
    const request = vi.fn().mockResolvedValueOnce({ gainers: [1] });
    expect(await cache.get('/movers/stocks?top=30', request)).toEqual({ gainers: [1] });

    now = 30_000; // fresh: no request
    expect(await cache.get('/movers/stocks?top=30', request)).toEqual({ gainers: [1] });
    expect(request).toHaveBeenCalledTimes(1);

    const failing = vi.fn().mockRejectedValue(new Error('GET /movers/stocks?top=30: 503'));
    now = 10 * 60_000;
    expect(await cache.get('/movers/stocks?top=30', failing)).toEqual({ gainers: [1] });
    now = 20 * 60_000;
    await expect(cache.get('/movers/stocks?top=30', failing)).rejects.toThrow('503');
  });

  it('uses the stored copy after a restart', async () => {
    const area = memoryArea();
    area.setItem(`${MOVERS_CACHE_PREFIX}/movers/crypto?top=10`, JSON.stringify({ data: ['kept'], storedAt: 1000 }));
    const cache = new MoversCache(() => area, () => 5000);
    const request = vi.fn();
    expect(await cache.get('/movers/crypto?top=10', request)).toEqual(['kept']);
    expect(request).not.toHaveBeenCalled();
  });

  it('removes stored answers older than 15 minutes or unreadable at start, and nothing else', () => {
    const now = 60 * 60_000;
    const area = memoryArea({
      [`${MOVERS_CACHE_PREFIX}/movers/stocks?top=30`]: JSON.stringify({ data: [1], storedAt: now - 15 * 60_000 }),
      [`${MOVERS_CACHE_PREFIX}/movers/crypto?top=10`]: JSON.stringify({ data: [2], storedAt: now - 15 * 60_000 - 1 }),
      [`${MOVERS_CACHE_PREFIX}/movers/etfs`]: 'not json',
      [`${MOVERS_CACHE_PREFIX}/movers/forex`]: JSON.stringify({ data: [3] }),
      'vexa:watchlist': '["AAPL"]',
    });
    expect(new MoversCache(() => area, () => now).pruneStored()).toBe(3);
    expect([...area.data.keys()].sort()).toEqual([`${MOVERS_CACHE_PREFIX}/movers/stocks?top=30`, 'vexa:watchlist']);
  });

  it('keeps only the most recently used answers in memory', async () => {
    const cache = new MoversCache(() => null, () => 0);
    const request = (n: number) => vi.fn().mockResolvedValue(n);
    await cache.get('/movers/0', request(0));
    for (let i = 1; i <= MOVERS_MEMORY_LIMIT; i += 1) {
      await cache.get(`/movers/${i}`, request(i));
      if (i === 10) await cache.get('/movers/0', request(-1)); // a hit keeps the first path young
    }
    const again = request(99);
    expect(await cache.get('/movers/0', again)).toBe(0);
    expect(await cache.get('/movers/1', again)).toBe(99);
    expect(again).toHaveBeenCalledTimes(1);
  });
});

describe('single-flight fetcher', () => {
  it('joins a request in flight, reuses a value for 2 s, and forces on demand', async () => {
    let now = 0;
    let calls = 0;
    const flight = createSingleFlight(async () => ++calls, () => now);
    const seen: number[] = [];
    flight.subscribe(() => {
      throw new Error('broken subscriber');
    });
    flight.subscribe((v) => seen.push(v));

    const [a, b] = await Promise.all([flight.fetch(), flight.fetch()]);
    expect([a, b, calls]).toEqual([1, 1, 1]);
    now = 1999;
    expect(await flight.fetch()).toBe(1);
    now = 2000;
    expect(await flight.fetch()).toBe(2);
    expect(await flight.fetch(true)).toBe(3);
    flight.reset();
    expect(await flight.fetch()).toBe(4);
    expect(seen).toEqual([1, 2, 3, 4]);
  });

  it('lets a failure through and tries again next time', async () => {
    let fail = true;
    const flight = createSingleFlight(async () => {
      if (fail) throw new Error('down');
      return 'up';
    });
    await expect(flight.fetch()).rejects.toThrow('down');
    fail = false;
    expect(await flight.fetch()).toBe('up');
  });
});
