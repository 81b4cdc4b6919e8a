// The regions calendar ("/market-calendar/regions"): each region's and exchange's regular hours
// in UTC minutes, zone and today's holiday. Read defensively and kept for a day, since hours change
// rarely and the clocks that use it tick every second.
import type { HolidayRecord } from './session';

export const REGION_CODES = ['US', 'EU', 'AS', 'LA'] as const;
export type RegionCode = (typeof REGION_CODES)[number];

export interface ExchangeHours {
  code: string;
  shortLabel: string;
  label: string;
  openUtcMinutes: number;
  closeUtcMinutes: number;
  timezone: string;
  todayHoliday: HolidayRecord | null;
}

export interface RegionHours extends Omit<ExchangeHours, 'shortLabel' | 'label'> {
  exchanges: ExchangeHours[];
}

export interface RegionsCalendar {
  regions: RegionHours[];
}

export const CALENDAR_CACHE_MS = 86_400_000;

const record = (value: unknown): Record<string, unknown> | null =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;

function minutes(value: unknown): number | null {
  const n = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof n === 'number' && Number.isFinite(n) ? n : null;
}

function holiday(value: unknown): HolidayRecord | null {
  const r = record(value);
  if (!r) return null;
  return typeof r.name === 'string' ? { name: r.name } : {};
}

function hours(r: Record<string, unknown>): Omit<ExchangeHours, 'shortLabel' | 'label'> | null {
  const open = minutes(r.openUtcMinutes);
  const close = minutes(r.closeUtcMinutes);
  const code = typeof r.code === 'string' ? r.code.trim() : '';
  if (!code || open === null || close === null) return null;
  return {
    code,
    openUtcMinutes: open,
    closeUtcMinutes: close,
    timezone: typeof r.timezone === 'string' ? r.timezone : '',
    todayHoliday: holiday(r.todayHoliday),
  };
}

/** The usable part of a calendar answer: regions and exchanges without a code or hours are dropped. */
export function parseRegionsCalendar(body: unknown): RegionsCalendar | null {
  const list = record(body)?.regions;
  if (!Array.isArray(list)) return null;
  const regions: RegionHours[] = [];
  for (const item of list) {
    const r = record(item);
    const base = r && hours(r);
    if (!r || !base) continue;
    const exchanges: ExchangeHours[] = [];
    for (const entry of Array.isArray(r.exchanges) ? r.exchanges : []) {
      const e = record(entry);
      const h = e && hours(e);
      if (!e || !h) continue;
      const label = typeof e.label === 'string' && e.label ? e.label : h.code;
      exchanges.push({ ...h, label, shortLabel: typeof e.shortLabel === 'string' && e.shortLabel ? e.shortLabel : h.code });
    }
    regions.push({ ...base, exchanges });
  }
  return { regions };
}

export interface CalendarSource {
  get(path: string): Promise<unknown>;
}

/** One cache per page: the last good answer for a day; a failure gives null and is not kept. */
export function createRegionsCalendarCache(source: () => CalendarSource, now: () => number = Date.now) {
  let last: { value: RegionsCalendar; at: number } | null = null;
  let inFlight: Promise<RegionsCalendar | null> | null = null;
  return {
    fetch(): Promise<RegionsCalendar | null> {
      if (last && now() - last.at < CALENDAR_CACHE_MS) return Promise.resolve(last.value);
      inFlight ??= source()
        .get('/market-calendar/regions')
        .then(
          (body) => {
            const value = parseRegionsCalendar(body);
            if (value) last = { value, at: now() };
            return value;
          },
          () => null,
        )
        .finally(() => {
          inFlight = null;
        });
      return inFlight;
    },
    /** The answer held right now, for a view's first draw. */
    peek(): RegionsCalendar | null {
      return last && now() - last.at < CALENDAR_CACHE_MS ? last.value : null;
    },
  };
}
