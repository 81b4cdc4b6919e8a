import { describe, expect, it } from 'vitest';
import { FRAME_PROBES, initialReadiness, readinessStep, wantsProbe, type ReadinessEvent, type WidgetPhase } from './widgetReadiness';

const PROVIDER = 'https://widgets.provider.test';
const run = (events: ReadinessEvent[]) => events.reduce(readinessStep, initialReadiness(PROVIDER));
const loaded: ReadinessEvent = { type: 'scriptLoaded', at: 1_000 };
const misses = (n: number): ReadinessEvent[] => Array.from({ length: n }, () => ({ type: 'probe', frameFound: false }));

describe('chart widget readiness', () => {
  it.each<[string, ReadinessEvent[], WidgetPhase]>([
    ['waits for its script', [], 'loading'],
    ['is loaded once the script is', [loaded], 'loaded'],
    ['is ready on a message from the provider', [loaded, { type: 'message', origin: PROVIDER }], 'ready'],
    ['ignores messages from any other origin', [loaded, { type: 'message', origin: 'https://evil.test' }, { type: 'message', origin: 'null' }], 'loaded'],
    ['is ready when a probe finds an embedded frame', [loaded, ...misses(3), { type: 'probe', frameFound: true }], 'ready'],
    ['stops probing after twelve looks', [loaded, ...misses(FRAME_PROBES), { type: 'probe', frameFound: true }], 'loaded'],
    ['is still waiting just before 12 s', [loaded, { type: 'tick', at: 12_999 }], 'loaded'],
    ['times out 12 s after the script loaded', [loaded, { type: 'tick', at: 13_000 }], 'timedOut'],
    ['does not time out before its script loaded', [{ type: 'tick', at: 60_000 }], 'loading'],
    ['fails when the script fails', [{ type: 'scriptFailed' }], 'failed'],
    ['stays ready after the deadline', [loaded, { type: 'message', origin: PROVIDER }, { type: 'tick', at: 99_000 }, { type: 'scriptFailed' }], 'ready'],
    ['stays timed out when the ready signal comes late', [loaded, { type: 'tick', at: 13_000 }, { type: 'message', origin: PROVIDER }], 'timedOut'],
    ['keeps the first load time when the script reports twice', [loaded, { type: 'scriptLoaded', at: 10_000 }, { type: 'tick', at: 13_000 }], 'timedOut'],
  ])('%s', (_name, events, phase) => {
    expect(run(events).phase).toBe(phase);
  });

  it('asks for probes only while loaded and under the limit', () => {
    expect(wantsProbe(run([]))).toBe(false);
    expect(wantsProbe(run([loaded, ...misses(FRAME_PROBES - 1)]))).toBe(true);
    expect(wantsProbe(run([loaded, ...misses(FRAME_PROBES)]))).toBe(false);
  });
});
