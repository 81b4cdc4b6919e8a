// The page's activity feed over the shared API client.
import { useStore } from 'zustand';
import { apiClient } from '../../core';
import { createActivityStore, type ActivityState } from './createActivityStore';

export const activityStore = createActivityStore(apiClient);

export const useActivity = <T,>(selector: (state: ActivityState) => T): T => useStore(activityStore, selector);
