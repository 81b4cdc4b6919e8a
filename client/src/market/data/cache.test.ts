import { describe, expect, it, vi } from 'vitest';
import { MOVERS_CACHE_PREFIX, MoversCache, moversExchange } from './movers';
import { createSingleFlight } from './singleFlight';

function memoryArea() {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, v),
    removeItem: (k: string) => void data.delete(k),
  };
}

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
