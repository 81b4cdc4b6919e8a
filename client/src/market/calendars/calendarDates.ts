// Day arithmetic of the calendar widgets. Plain "YYYY-MM-DD" dates are read at noon UTC so a day
// stays the same day in every time zone from UTC−11 to UTC+11; "Today" and "Tomorrow" of economic
// events follow New York's calendar, where the releases are scheduled.
const DAY_MS = 86_400_000;
const PLAIN_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** Epoch milliseconds of a date text: a plain date at noon UTC, anything else as the parser reads it. */
export function readDate(text: unknown): number | null {
  if (typeof text !== 'string' || !text.trim()) return null;
  const trimmed = text.trim();
  const at = PLAIN_DATE.test(trimmed) ? Date.parse(`${trimmed}T12:00:00Z`) : Date.parse(trimmed);
  return Number.isNaN(at) ? null : at;
}

const nyFormat = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/New_York', year: 'numeric', month: '2-digit', day: '2-digit' });

/** The calendar date in New York at a moment, as "YYYY-MM-DD". */
export function newYorkDate(at: number): string {
  return nyFormat.format(at);
}

/** The calendar date at a moment in the browser's own zone, as "YYYY-MM-DD". */
export function localDate(at: number): string {
  const d = new Date(at);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** The calendar date in UTC at a moment, as "YYYY-MM-DD". */
export const utcDate = (at: number): string => new Date(at).toISOString().slice(0, 10);

/** Whole days from one "YYYY-MM-DD" to another (negative when the second is earlier). */
export function daysBetween(from: string, to: string): number {
  const a = PLAIN_DATE.exec(from);
  const b = PLAIN_DATE.exec(to);
  if (!a || !b) return NaN;
  const utc = (m: RegExpExecArray) => Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return Math.round((utc(b) - utc(a)) / DAY_MS);
}

/** The "YYYY-MM-DD" an event text names: its own date part when plain, else the date of the moment in `zone`. */
function eventDay(text: unknown, dayOf: (at: number) => string): string | null {
  if (typeof text !== 'string') return null;
  const trimmed = text.trim();
  if (PLAIN_DATE.test(trimmed)) return trimmed;
  const at = readDate(trimmed);
  return at === null ? null : dayOf(at);
}

/** Days from today in New York to an event's date; null when the date is unreadable. */
export function daysUntilNewYork(date: unknown, now: number): number | null {
  const day = eventDay(date, newYorkDate);
  return day === null ? null : daysBetween(newYorkDate(now), day);
}

/** Days from today (UTC) to a date, never below 0. */
export function daysUntilUtc(date: unknown, now: number): number | null {
  const day = eventDay(date, utcDate);
  return day === null ? null : Math.max(0, daysBetween(utcDate(now), day));
}

/** Days from today (local) to a date; negative for a past date. */
export function daysUntilLocal(date: unknown, now: number): number | null {
  const day = eventDay(date, localDate);
  return day === null ? null : daysBetween(localDate(now), day);
}
