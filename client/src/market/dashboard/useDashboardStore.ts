// The page's one dashboard store, over the shared API client.
import { useEffect } from 'react';
import { apiClient, debugLog, errorLog, warnLog } from '../../core';
import { browserEnvironment } from '../refresh/poller';
import { createDashboardStore } from './createDashboardStore';

export const useDashboardStore = createDashboardStore({
  get: (path) => apiClient.get(path),
  now: Date.now,
  poller: browserEnvironment,
  log: {
    debug: (message) => debugLog('dashboard', message),
    warn: (message) => warnLog('dashboard', message),
    error: (message, error) => errorLog('dashboard', message, error),
  },
});

/** Keeps the dashboard polling while the calling view is mounted. */
export function useDashboardSubscription(): void {
  useEffect(() => useDashboardStore.getState().subscribe(), []);
}
