// The first start of a UTC day opens the workspace named "Today" (or "Hoy"), once.
import { KEYS, readText, writeText } from '../../core';
import { integrations } from '../integration/providers';
import { activateWorkspace } from './operations';
import type { Workspace } from './types';
import { useWorkspaceStore } from './useWorkspaceStore';

export type DailyDecision =
  | { kind: 'same-day' }
  | { kind: 'opted-out' }
  | { kind: 'no-today-workspace' }
  | { kind: 'switch'; workspaceId: string };

/** The UTC date as year-month-day. */
export function utcDayKey(now: Date): string {
  return now.toISOString().slice(0, 10);
}

export function decideDailySwitch(input: {
  storedDay: string | null;
  disabled: string | null;
  today: string;
  workspaces: readonly Workspace[];
  activeWorkspaceId: string | null;
}): DailyDecision {
  if (input.storedDay === input.today) return { kind: 'same-day' };
  if (input.disabled === '1') return { kind: 'opted-out' };
  const today = input.workspaces.find((w) => ['today', 'hoy'].includes(w.name.trim().toLowerCase()));
  if (!today) return { kind: 'no-today-workspace' };
  if (today.id === input.activeWorkspaceId) return { kind: 'same-day' };
  return { kind: 'switch', workspaceId: today.id };
}

let ranThisStart = false;

/** Runs the daily decision once per start and records the day and the start time. */
export function runDailySwitch(now: Date = new Date()): DailyDecision & { previousLaunchTs?: string | null } {
  if (ranThisStart) return { kind: 'same-day' };
  ranThisStart = true;
  const today = utcDayKey(now);
  const { workspaces, activeWorkspaceId } = useWorkspaceStore.getState();
  const decision = decideDailySwitch({
    storedDay: readText(KEYS.lastAppOpenDay),
    disabled: readText(KEYS.todayAutoloadDisabled),
    today,
    workspaces,
    activeWorkspaceId,
  });
  if (decision.kind !== 'same-day') writeText(KEYS.lastAppOpenDay, today);
  const previousLaunchTs = readText(KEYS.lastAppOpenTs);
  writeText(KEYS.lastAppOpenTs, now.toISOString());
  if (decision.kind !== 'switch') return decision;
  try {
    activateWorkspace(decision.workspaceId);
  } catch (error) {
    console.warn('[workspaces] the daily switch failed', error);
  }
  return { ...decision, previousLaunchTs };
}

/** Runs the daily switch as soon as no onboarding screen is showing; returns a function that stops waiting. */
export function runDailySwitchWhenClear(now: () => Date = () => new Date()): () => void {
  const { onboarding } = integrations();
  if (!onboarding.showing()) {
    runDailySwitch(now());
    return () => undefined;
  }
  const stop = onboarding.subscribe(() => {
    if (onboarding.showing()) return;
    stop();
    runDailySwitch(now());
  });
  return stop;
}
