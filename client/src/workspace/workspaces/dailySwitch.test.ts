// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const DAY_KEY = 'vexa:last-app-open-day';
const NOW = new Date('2026-05-14T08:00:00Z');

async function freshModules() {
  vi.resetModules();
  const providers = await import('../integration/providers');
  const daily = await import('./dailySwitch');
  return { ...providers, ...daily };
}

describe('the daily switch waits for onboarding', () => {
  beforeEach(() => localStorage.clear());

  it('runs at once when no onboarding screen is showing', async () => {
    const { runDailySwitchWhenClear } = await freshModules();
    runDailySwitchWhenClear(() => NOW);
    expect(localStorage.getItem(DAY_KEY)).toBe('2026-05-14');
  });

  it('runs once the onboarding screen closes, and only once per start', async () => {
    const { provideWorkspaceIntegration, runDailySwitchWhenClear } = await freshModules();
    let showing = true;
    const listeners = new Set<() => void>();
    provideWorkspaceIntegration({
      onboarding: {
        showing: () => showing,
        subscribe: (listener) => {
          listeners.add(listener);
          return () => listeners.delete(listener);
        },
      },
    });
    runDailySwitchWhenClear(() => NOW);
    expect(localStorage.getItem(DAY_KEY)).toBeNull();
    listeners.forEach((l) => l());
    expect(localStorage.getItem(DAY_KEY)).toBeNull();

    showing = false;
    [...listeners].forEach((l) => l());
    expect(localStorage.getItem(DAY_KEY)).toBe('2026-05-14');
    expect(listeners.size).toBe(0);

    localStorage.removeItem(DAY_KEY);
    runDailySwitchWhenClear(() => NOW);
    expect(localStorage.getItem(DAY_KEY)).toBeNull();
  });

  it('stops waiting when the dock goes away first', async () => {
    const { provideWorkspaceIntegration, runDailySwitchWhenClear } = await freshModules();
    const listeners = new Set<() => void>();
    provideWorkspaceIntegration({
      onboarding: { showing: () => true, subscribe: (l) => (listeners.add(l), () => listeners.delete(l)) },
    });
    const stop = runDailySwitchWhenClear(() => NOW);
    stop();
    expect(listeners.size).toBe(0);
  });
});
