// A clock that ticks every second while the calling view is shown (display only: it sends nothing).
import { useEffect, useState } from 'react';
import { CADENCES } from '../refresh/cadences';
import { useNow } from '../../ui';
import { regionsCalendar } from './calendarInstance';
import type { RegionsCalendar } from './regionsCalendar';

export const useClock = (): number => useNow(CADENCES.clock.intervalMs);

export type CalendarLoad = { state: 'loading' } | { state: 'failed' } | { state: 'ready'; calendar: RegionsCalendar };

/** The regions calendar, asked once when the view mounts. */
export function useRegionsCalendar(): CalendarLoad {
  const [load, setLoad] = useState<CalendarLoad>(() => {
    const held = regionsCalendar.peek();
    return held ? { state: 'ready', calendar: held } : { state: 'loading' };
  });
  useEffect(() => {
    let live = true;
    void regionsCalendar.fetch().then((calendar) => {
      if (live) setLoad(calendar ? { state: 'ready', calendar } : { state: 'failed' });
    });
    return () => {
      live = false;
    };
  }, []);
  return load;
}
