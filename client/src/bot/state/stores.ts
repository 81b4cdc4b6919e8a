// The page's AI Portfolio store over the shared API client, its kept state in local storage, and the
// access check with its session record.
import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { authStore, useAuthStore } from '../../account';
import { apiClient, KEYS, readJson, writeJson } from '../../core';
import { decideAccess, type AccessRecord, type AccessStorage } from '../model/access';
import { createBotApi } from './botApi';
import { createBotStore, type BotState, type PersistedBotState } from './createBotStore';

const botApi = createBotApi(apiClient);

function readKept(): PersistedBotState {
  const raw = readJson<unknown>(KEYS.botPortfolio, null);
  const state = typeof raw === 'object' && raw !== null ? (raw as { state?: Partial<PersistedBotState> }).state : undefined;
  return {
    activePortfolioId: typeof state?.activePortfolioId === 'string' ? state.activePortfolioId : null,
    metricsPanelExpanded: state?.metricsPanelExpanded === true,
  };
}

export const botStore = createBotStore({
  api: botApi,
  kept: { read: readKept, write: (state) => writeJson(KEYS.botPortfolio, { state, version: 0 }) },
});

export const useBotStore = <T,>(selector: (state: BotState) => T): T => useStore(botStore, selector);

const session = (): Storage | null => {
  try {
    return typeof window !== 'undefined' ? window.sessionStorage : null;
  } catch {
    return null;
  }
};

const accessStorage: AccessStorage = {
  read: () => readJson<unknown>(KEYS.botDashboardAccess, null, session()),
  write: (record: AccessRecord) => writeJson(KEYS.botDashboardAccess, record, session()),
};

/** Whether the signed-in user may see the AI Portfolio: true, false, or null while it is not known. */
export function useBotAccess(): boolean | null {
  const user = useAuthStore((s) => s.user);
  const [access, setAccess] = useState<{ userId: string | null; value: boolean | null }>({ userId: null, value: null });
  const userId = user?.id ?? null;
  const role = user?.role ?? null;
  useEffect(() => {
    let live = true;
    const current = authStore.getState().user;
    void decideAccess(current ? { id: current.id, role: current.role } : null, Date.now, accessStorage, botApi.portfolios).then((value) => {
      if (live) setAccess({ userId, value });
    });
    return () => {
      live = false;
    };
  }, [userId, role]);
  return access.userId === userId ? access.value : null;
}
