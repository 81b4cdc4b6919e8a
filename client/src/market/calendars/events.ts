// Economic events and the Federal Reserve's meetings: which events matter, the next high-impact
// release, and the countdown to the next meeting.
import { isRecord, num } from '../dashboard/overview';
import { daysUntilNewYork, daysUntilUtc, readDate } from './calendarDates';

export type Importance = 'high' | 'medium' | 'low';

export interface EconomicEvent {
  date: string;
  name: string;
  /** The importance the backend sent (none when missing or not one of the three). */
  ownImportance: Importance | null;
  previous: string | null;
  forecast: string | null;
  actual: string | null;
}

const HIGH_WORDS = ['CPI', 'Employment', 'GDP', 'FOMC', 'Federal Funds', 'PCE', 'Retail Sales', 'ISM', 'PPI', 'Nonfarm', 'Non-Farm', 'Payroll', 'Interest Rate', 'Unemployment'].map((w) => w.toUpperCase());
const MEDIUM_WORDS = ['Housing', 'Consumer Confidence', 'Durable Goods', 'Industrial Production', 'Trade Balance', 'Building Permits', 'Existing Home', 'New Home', 'Michigan'].map((w) => w.toUpperCase());

/** A value shown in a cell: a text as it stands, a number as written, anything else none. */
function cell(value: unknown): string | null {
  if (typeof value === 'string') return value.trim() || null;
  const n = num(value);
  return n === null ? null : String(n);
}

function importanceOf(value: unknown): Importance | null {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return text === 'high' || text === 'medium' || text === 'low' ? text : null;
}

export function readEvents(list: unknown): EconomicEvent[] {
  if (!Array.isArray(list)) return [];
  const out: EconomicEvent[] = [];
  for (const row of list) {
    if (!isRecord(row) || typeof row.name !== 'string' || !row.name.trim() || typeof row.date !== 'string') continue;
    out.push({
      date: row.date.trim(),
      name: row.name.trim(),
      ownImportance: importanceOf(row.importance),
      previous: cell(row.previous),
      forecast: cell(row.forecast),
      actual: cell(row.actual),
    });
  }
  return out;
}

/**
 * The importance an event is shown with: a backend rating above "low" stands; otherwise well-known
 * market-moving releases are raised by their name, since feeds often rate them low or not at all.
 */
export function effectiveImportance(event: Pick<EconomicEvent, 'name' | 'ownImportance'>): Importance {
  if (event.ownImportance && event.ownImportance !== 'low') return event.ownImportance;
  const name = event.name.toUpperCase();
  if (HIGH_WORDS.some((w) => name.includes(w))) return 'high';
  if (MEDIUM_WORDS.some((w) => name.includes(w))) return 'medium';
  return event.ownImportance ?? 'low';
}

export const hasFigures = (events: EconomicEvent[]) => events.some((e) => e.previous !== null || e.forecast !== null || e.actual !== null);

/** The events rated "high" by the backend from today on (New York), soonest first, with their distance in days. */
export function upcomingHighImpact(events: EconomicEvent[], now: number): Array<{ event: EconomicEvent; days: number }> {
  const out: Array<{ event: EconomicEvent; days: number; at: number }> = [];
  for (const event of events) {
    if (event.ownImportance !== 'high') continue;
    const days = daysUntilNewYork(event.date, now);
    if (days === null || days < 0) continue;
    out.push({ event, days, at: readDate(event.date) ?? 0 });
  }
  return out.sort((a, b) => a.days - b.days || a.at - b.at).map(({ event, days }) => ({ event, days }));
}

export interface FomcMeeting {
  date: string;
  type: string;
}

export interface FomcSchedule {
  nextMeeting: FomcMeeting;
  upcoming: FomcMeeting[];
  currentRate: string | null;
}

function meetingOf(value: unknown): FomcMeeting | null {
  if (!isRecord(value) || typeof value.date !== 'string' || readDate(value.date) === null) return null;
  return { date: value.date.trim(), type: typeof value.type === 'string' ? value.type : '' };
}

export const NO_FOMC_MEETINGS = 'No upcoming FOMC meetings';

/** The schedule, or an error naming what is missing (a reply without a next meeting cannot count down). */
export function readFomcSchedule(body: unknown): FomcSchedule {
  const next = isRecord(body) ? meetingOf(body.nextMeeting) : null;
  if (!isRecord(body) || !next) throw new Error(NO_FOMC_MEETINGS);
  const upcoming = Array.isArray(body.upcoming) ? body.upcoming.map(meetingOf).filter((m): m is FomcMeeting => m !== null) : [];
  const rate = typeof body.currentRate === 'string' && body.currentRate.trim() ? body.currentRate.trim() : null;
  return { nextMeeting: next, upcoming, currentRate: rate };
}

/** Days until a meeting by UTC dates (0 once it has passed), and whether it is in the past. */
export function meetingCountdown(meeting: FomcMeeting, now: number): { days: number; past: boolean } {
  const at = readDate(meeting.date) ?? 0;
  const past = new Date(at).toISOString().slice(0, 10) < new Date(now).toISOString().slice(0, 10);
  return { days: daysUntilUtc(meeting.date, now) ?? 0, past };
}
