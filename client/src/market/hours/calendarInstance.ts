// The page's regions calendar, kept for a day.
import { apiClient } from '../../core';
import { createRegionsCalendarCache } from './regionsCalendar';

export const regionsCalendar = createRegionsCalendarCache(() => apiClient);
