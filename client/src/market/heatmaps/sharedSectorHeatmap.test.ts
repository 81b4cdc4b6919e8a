import { describe, expect, it } from 'vitest';
import { createSectorHeatmapShare, type HeatmapSnapshot } from './sharedSectorHeatmap';

function harness() {
  const requests: string[] = [];
  const answers: Array<(v: unknown) => void> = [];
  const timers = new Map<number, () => void>();
  let id = 0;
  let hidden = false;
  const share = createSectorHeatmapShare({
    get: (path) => {
      requests.push(path);
      return new Promise((resolve) => answers.push(resolve));
    },
    poller: {
      setInterval: (handler) => {
        timers.set(++id, handler);
        return id;
      },
      clearInterval: (handle) => timers.delete(handle as number),
      isHidden: () => hidden,
    },
  });
  return { share, requests, answers, timers, tick: () => timers.forEach((t) => t()), hide: (v: boolean) => (hidden = v) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('shared sector heatmap', () => {
  it('gives every view of a market one fetch, one timer and the same data', async () => {
    const h = harness();
    const seen: HeatmapSnapshot[][] = [[], []];
    const leaveA = h.share.join('sp500', (s) => seen[0].push(s));
    const leaveB = h.share.join('sp500', (s) => seen[1].push(s));
    expect(h.requests).toEqual(['/heatmap/sector?market=sp500']);
    expect(h.timers.size).toBe(1);
    h.answers[0]({ asOf: 't', market: 'sp500', tiles: [{ symbol: 'AAPL', marketCap: 3 }] });
    await flush();
    expect(seen[0].at(-1)?.data?.tiles[0].symbol).toBe('AAPL');
    expect(seen[1].at(-1)).toEqual(seen[0].at(-1));

    h.hide(true);
    h.tick();
    expect(h.requests).toHaveLength(1);
    h.hide(false);
    h.tick();
    h.tick();
    expect(h.requests).toHaveLength(2);
    // A failed refresh keeps the tiles and carries the validation error.
    h.answers[1]({ market: 'sp500' });
    await flush();
    expect(seen[0].at(-1)).toMatchObject({ error: 'Heatmap: missing asOf', loading: false });
    expect(seen[0].at(-1)?.data?.tiles).toHaveLength(1);

    leaveA();
    expect(h.timers.size).toBe(1);
    leaveB();
    expect(h.timers.size).toBe(0);
    expect(h.share.size()).toBe(0);
  });
});
