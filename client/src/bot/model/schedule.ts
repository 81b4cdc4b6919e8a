// The bots' scheduled jobs as the server runs them (server/src/bot/schedule.cpp holds the same table and
// next-time rules; change both together). Every time is a fixed UTC hour: the US-Eastern cadences are
// pinned to their winter offset and do not follow daylight saving.
import type { TextPair } from '../../core';

export type ScheduleKind = 'STOCKS' | 'CRYPTO' | 'both';

export interface ScheduledJob {
  id: string;
  event: TextPair;
  cadence: TextPair;
  kind: ScheduleKind;
  /** The first run strictly after `now` (milliseconds). */
  next(now: number): number;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

const startOfDay = (t: number) => Math.floor(t / DAY) * DAY;
/** 0 Sunday … 6 Saturday, in UTC. */
const weekdayOf = (t: number) => new Date(t).getUTCDay();
const isWeekday = (t: number) => weekdayOf(t) >= 1 && weekdayOf(t) <= 5;
const hm = (h: number, m: number) => h * HOUR + m * MINUTE;

/** The first of `span` days from today whose `at` lies after now and that fits; now when none does. */
function firstDay(now: number, at: number, span: number, fits: (day: number) => boolean): number {
  const today = startOfDay(now);
  for (let i = 0; i < span; i++) {
    const day = today + i * DAY;
    if (day + at > now && fits(day)) return day + at;
  }
  return now;
}

const daily = (now: number, at: number) => firstDay(now, at, 2, () => true);
const weekdays = (now: number, at: number) => firstDay(now, at, 14, isWeekday);
const weekly = (now: number, at: number, day: number) => firstDay(now, at, 8, (d) => weekdayOf(d) === day);

function firstTradingDay(year: number, month: number): number {
  let day = Date.UTC(year, month, 1);
  while (!isWeekday(day)) day += DAY;
  return day;
}

function monthly(now: number): number {
  const d = new Date(now);
  const thisMonth = firstTradingDay(d.getUTCFullYear(), d.getUTCMonth()) + hm(14, 0);
  if (thisMonth > now) return thisMonth;
  return firstTradingDay(d.getUTCFullYear(), d.getUTCMonth() + 1) + hm(14, 0);
}

function reconcileStocks(now: number): number {
  const next = (Math.floor(now / (30 * MINUTE)) + 1) * 30 * MINUTE;
  const into = next - startOfDay(next);
  if (into >= hm(13, 0) && into < hm(21, 0) && isWeekday(next)) return next;
  return weekdays(now, hm(13, 30));
}

export const BOT_SCHEDULE: readonly ScheduledJob[] = [
  {
    id: 'monthly-rebalance-stocks',
    event: { en: 'Monthly rebalance (stocks)', es: 'Rebalanceo mensual (acciones)' },
    cadence: { en: '1st trading day of the month · 10:00 ET', es: '1.er día hábil del mes · 10:00 ET' },
    kind: 'STOCKS',
    next: monthly,
  },
  {
    id: 'weekly-rebalance-crypto',
    event: { en: 'Weekly rebalance (crypto)', es: 'Rebalanceo semanal (cripto)' },
    cadence: { en: 'Mondays · 14:00 UTC', es: 'Lunes · 14:00 UTC' },
    kind: 'CRYPTO',
    next: (now) => weekly(now, hm(14, 0), 1),
  },
  {
    id: 'daily-risk-check-stocks',
    event: { en: 'Daily risk check (stocks)', es: 'Control de riesgo diario (acciones)' },
    cadence: { en: 'Weekdays · 15:45 ET', es: 'Días laborables · 15:45 ET' },
    kind: 'STOCKS',
    next: (now) => weekdays(now, hm(19, 45)),
  },
  {
    id: 'risk-check-crypto-1',
    event: { en: 'Risk check (crypto, post-close)', es: 'Control de riesgo (cripto, tras el cierre)' },
    cadence: { en: 'Daily · 00:30 UTC', es: 'Diario · 00:30 UTC' },
    kind: 'CRYPTO',
    next: (now) => daily(now, hm(0, 30)),
  },
  {
    id: 'risk-check-crypto-2',
    event: { en: 'Risk check (crypto, mid-day)', es: 'Control de riesgo (cripto, mediodía)' },
    cadence: { en: 'Daily · 14:00 UTC', es: 'Diario · 14:00 UTC' },
    kind: 'CRYPTO',
    next: (now) => daily(now, hm(14, 0)),
  },
  {
    id: 'reconcile-stocks',
    event: { en: 'Alpaca reconcile (stocks)', es: 'Conciliación con Alpaca (acciones)' },
    cadence: { en: 'Every 30 min during US RTH', es: 'Cada 30 min en horario regular de EE. UU.' },
    kind: 'STOCKS',
    next: reconcileStocks,
  },
  {
    id: 'reconcile-crypto',
    event: { en: 'Alpaca reconcile (crypto)', es: 'Conciliación con Alpaca (cripto)' },
    cadence: { en: 'Every hour · 24/7', es: 'Cada hora · 24/7' },
    kind: 'CRYPTO',
    next: (now) => (Math.floor(now / HOUR) + 1) * HOUR,
  },
  {
    id: 'postclose-snapshot-stocks',
    event: { en: 'Postclose NAV snapshot (stocks)', es: 'Instantánea del NAV al cierre (acciones)' },
    cadence: { en: 'Weekdays · 16:15 ET', es: 'Días laborables · 16:15 ET' },
    kind: 'STOCKS',
    next: (now) => weekdays(now, hm(20, 15)),
  },
  {
    id: 'postclose-snapshot-crypto',
    event: { en: 'Postclose NAV snapshot (crypto)', es: 'Instantánea del NAV al cierre (cripto)' },
    cadence: { en: 'Daily · 23:55 UTC', es: 'Diario · 23:55 UTC' },
    kind: 'CRYPTO',
    next: (now) => daily(now, hm(23, 55)),
  },
  {
    id: 'weekly-digest',
    event: { en: 'Weekly digest email', es: 'Correo con el resumen semanal' },
    cadence: { en: 'Sundays · 09:00 UTC', es: 'Domingos · 09:00 UTC' },
    kind: 'both',
    next: (now) => weekly(now, hm(9, 0), 0),
  },
];

export interface UpcomingJob {
  job: ScheduledJob;
  at: number;
}

/** The jobs of a portfolio's kind and those of both, soonest first. */
export function upcomingJobs(kind: string, now: number): UpcomingJob[] {
  return BOT_SCHEDULE.filter((job) => job.kind === kind || job.kind === 'both')
    .map((job) => ({ job, at: job.next(now) }))
    .sort((a, b) => a.at - b.at);
}

/** "now" when due; "{m}m" under an hour; "{h}h {m}m" under a day; else "{d}d {h}h". */
export function countdown(at: number, now: number): string {
  const left = at - now;
  if (left <= 0) return 'now';
  const minutes = Math.floor(left / MINUTE);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ${minutes % 60}m`;
  return `${Math.floor(hours / 24)}d ${hours % 24}h`;
}
