// Trading state of a market from its regular hours in UTC minutes: open, pre-market, after-hours,
// closed or holiday, with the minutes to the next open or close. Pure arithmetic over epoch
// milliseconds, so every clock (the strip, the widget, tests) gets the same answer.
import { resolveTimeZone, weekdayIn } from './timeZones';

export type SessionStatusCode = 'open' | 'pre' | 'after' | 'closed' | 'holiday';

export interface SessionState {
  status: SessionStatusCode;
  minutesUntilOpen: number | null;
  minutesUntilClose: number | null;
  holidayName: string | null;
}

export interface HolidayRecord {
  name?: string;
}

export const PRE_MARKET_MIN = 90;
export const AFTER_HOURS_MIN = 240;
const MINUTE_MS = 60_000;
const DAY_MS = 86_400_000;
const NEXT_OPEN_TRIES = 8;

const isWeekday = (day: number) => day >= 1 && day <= 5;
const minutesUp = (ms: number) => Math.ceil(ms / MINUTE_MS);
const utcMidnight = (now: number) => Math.floor(now / DAY_MS) * DAY_MS;

/**
 * The next regular open after now: from tomorrow (the day after, on a Saturday) up to eight days on,
 * the first weekday open in the zone. Only today's holiday is known, so later ones do not move it.
 */
export function nextOpen(now: number, openMinutes: number, zone: string, firstDay?: number): number {
  const midnight = utcMidnight(now);
  let k = firstDay ?? (weekdayIn(now, zone) === 6 ? 2 : 1);
  for (let tries = 0; tries < NEXT_OPEN_TRIES; tries++, k++) {
    const candidate = midnight + k * DAY_MS + openMinutes * MINUTE_MS;
    if (isWeekday(weekdayIn(candidate, zone)) && candidate > now) return candidate;
  }
  return midnight + DAY_MS + openMinutes * MINUTE_MS;
}

function state(status: SessionStatusCode, fields: Partial<SessionState> = {}): SessionState {
  return { status, minutesUntilOpen: null, minutesUntilClose: null, holidayName: null, ...fields };
}

/** Open or after-hours of one session, or null when now lies outside it (or it is not a weekday session). */
function within(open: number, close: number, now: number, zone: string, nextOpenAt: () => number): SessionState | null {
  if (!isWeekday(weekdayIn(open, zone))) return null;
  if (now >= open && now < close) return state('open', { minutesUntilClose: minutesUp(close - now) });
  if (now >= close && now - close <= AFTER_HOURS_MIN * MINUTE_MS) {
    return state('after', { minutesUntilOpen: minutesUp(nextOpenAt() - now) });
  }
  return null;
}

/**
 * Session state at `now`. Today's session is the one opening on the UTC date of now (a close at or
 * before the open moves to the next day). A session that began on the previous UTC day is still
 * honoured, so a market trading across UTC midnight reads open, not closed, after midnight.
 */
export function sessionStatus(
  openMinutes: number,
  closeMinutes: number,
  zoneText: string | null | undefined,
  holiday: HolidayRecord | null | undefined,
  now: number,
): SessionState {
  const zone = resolveTimeZone(zoneText ?? '');
  const open = utcMidnight(now) + openMinutes * MINUTE_MS;
  let close = utcMidnight(now) + closeMinutes * MINUTE_MS;
  if (close <= open) close += DAY_MS;
  const holidayName = holiday ? (typeof holiday.name === 'string' && holiday.name ? holiday.name : null) : null;

  if (!holiday) {
    // Yesterday's session, still trading or in its after-hours; the next open may be today's.
    const earlier = within(open - DAY_MS, close - DAY_MS, now, zone, () => nextOpen(now, openMinutes, zone, 0));
    if (earlier?.status === 'open') return earlier;
    if (isWeekday(weekdayIn(open, zone))) {
      const toOpen = open - now;
      const toClose = close - now;
      if (toOpen <= 0 && toClose > 0) return state('open', { minutesUntilClose: minutesUp(toClose) });
      if (toOpen > 0 && toOpen <= PRE_MARKET_MIN * MINUTE_MS) return state('pre', { minutesUntilOpen: minutesUp(toOpen) });
      if (toClose <= 0 && toClose >= -AFTER_HOURS_MIN * MINUTE_MS) {
        return state('after', { minutesUntilOpen: minutesUp(nextOpen(now, openMinutes, zone) - now) });
      }
      if (earlier) return earlier;
      if (toOpen > 0) return state('closed', { minutesUntilOpen: minutesUp(toOpen) });
    } else if (earlier) {
      return earlier;
    }
  }
  const untilOpen = Math.max(0, minutesUp(nextOpen(now, openMinutes, zone) - now));
  return state(holiday ? 'holiday' : 'closed', { minutesUntilOpen: untilOpen, holidayName });
}

/** "now", "45m", "2h 05m" or "1d 3h". */
export function formatCountdown(minutes: number | null | undefined): string {
  if (typeof minutes !== 'number' || !Number.isFinite(minutes) || minutes <= 0) return 'now';
  const whole = Math.ceil(minutes);
  if (whole >= 1440) return `${Math.floor(whole / 1440)}d ${Math.floor((whole % 1440) / 60)}h`;
  if (whole >= 60) return `${Math.floor(whole / 60)}h ${String(whole % 60).padStart(2, '0')}m`;
  return `${whole}m`;
}
