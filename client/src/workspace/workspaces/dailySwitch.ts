// The first start of a UTC day opens the workspace named "Today" (or "Hoy"), once.
import { readText, writeText } from '../../core';
import { WORKSPACE_KEYS } from '../storage';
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
    storedDay: readText(WORKSPACE_KEYS.lastAppOpenDay),
    disabled: readText(WORKSPACE_KEYS.todayAutoloadDisabled),
    today,
    workspaces,
    activeWorkspaceId,
  });
  if (decision.kind !== 'same-day') writeText(WORKSPACE_KEYS.lastAppOpenDay, today);
  const previousLaunchTs = readText(WORKSPACE_KEYS.lastAppOpenTs);
  writeText(WORKSPACE_KEYS.lastAppOpenTs, now.toISOString());
  if (decision.kind !== 'switch') return decision;
  try {
    activateWorkspace(decision.workspaceId);
  } catch (error) {
    console.warn('[workspaces] the daily switch failed', error);
  }
  return { ...decision, previousLaunchTs };
}
