// The earnings calendar's rules: which week a report falls in, the filters, the sort, and the
// request the Analyze button hands to the chat. Dates are plain "YYYY-MM-DD" texts read at 12:00 UTC,
// so a report keeps its calendar day in every time zone from UTC−11 to UTC+11.
import { isRecord, num } from '../dashboard/overview';

export interface EarningsReport {
  symbol: string;
  name: string | null;
  date: string;
  time: string;
  epsEstimate: number | null;
  epsActual: number | null;
}

export type EarningsPeriod = 'today' | 'this-week' | 'next-week';
export type SortColumn = 'symbol' | 'name' | 'date' | 'time' | 'epsEstimate';
export type SortDirection = 'asc' | 'desc';
export type TimeFilter = 'all' | 'bmo' | 'amc';

export interface EarningsFilters {
  time: TimeFilter;
  hasEstimates: boolean;
  search: string;
}

export const BMO = 'Before Market Open';
export const AMC = 'After Market Close';
const DATE_FORM = /^\d{4}-\d{2}-\d{2}$/;

export function readReports(list: unknown): EarningsReport[] {
  if (!Array.isArray(list)) return [];
  const out: EarningsReport[] = [];
  for (const row of list) {
    if (!isRecord(row) || typeof row.symbol !== 'string' || !row.symbol.trim() || typeof row.date !== 'string' || !DATE_FORM.test(row.date)) continue;
    out.push({
      symbol: row.symbol.trim().toUpperCase(),
      name: typeof row.name === 'string' && row.name.trim() ? row.name.trim() : null,
      date: row.date,
      time: typeof row.time === 'string' ? row.time : '',
      epsEstimate: num(row.epsEstimate),
      epsActual: num(row.epsActual),
    });
  }
  return out;
}

/** Noon UTC of a "YYYY-MM-DD" date, as epoch milliseconds. */
export const noonUtc = (date: string): number => Date.parse(`${date}T12:00:00Z`);

/** A local date written in the reports' own form. */
export function localDateText(at: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

/** The report's day as a local date text (the local date of 12:00 UTC on its date). */
export const reportDay = (report: EarningsReport): string => localDateText(new Date(noonUtc(report.date)));

/** Local midnight of the Monday the calendar shows: this week's, or the coming one at a weekend. */
export function weekStart(now: Date): Date {
  const day = now.getDay();
  const shift = day === 0 ? 1 : day === 6 ? 2 : 1 - day;
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + shift);
}

const addDays = (date: Date, days: number) => new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);

export function periodRange(period: EarningsPeriod, now: Date): { start: Date; end: Date } {
  const monday = weekStart(now);
  if (period === 'next-week') return { start: addDays(monday, 7), end: addDays(monday, 12) };
  return { start: monday, end: addDays(monday, 5) };
}

/** Monday to Friday of the period as local date texts. */
export function periodWeekdays(period: EarningsPeriod, now: Date): string[] {
  const { start } = periodRange(period, now);
  return [0, 1, 2, 3, 4].map((n) => localDateText(addDays(start, n)));
}

export function inPeriod(report: EarningsReport, period: EarningsPeriod, now: Date): boolean {
  if (period === 'today') return reportDay(report) === localDateText(now);
  const { start, end } = periodRange(period, now);
  const at = noonUtc(report.date);
  return at >= start.getTime() && at < end.getTime();
}

export function passesFilters(report: EarningsReport, filters: EarningsFilters): boolean {
  if (filters.time === 'bmo' && report.time !== BMO) return false;
  if (filters.time === 'amc' && report.time !== AMC) return false;
  if (filters.hasEstimates && report.epsEstimate === null) return false;
  const search = filters.search.trim().toLowerCase();
  if (search && !report.symbol.toLowerCase().includes(search) && !(report.name ?? '').toLowerCase().includes(search)) return false;
  return true;
}

export const timeRank = (time: string): number => (time === BMO ? 0 : time === AMC ? 1 : 2);

function compare(a: EarningsReport, b: EarningsReport, column: SortColumn): number {
  switch (column) {
    case 'symbol':
      return a.symbol.localeCompare(b.symbol);
    case 'name':
      return (a.name ?? '').localeCompare(b.name ?? '');
    case 'date':
      return a.date < b.date ? -1 : a.date > b.date ? 1 : timeRank(a.time) - timeRank(b.time);
    case 'time':
      return timeRank(a.time) - timeRank(b.time);
    case 'epsEstimate':
      // A missing estimate ranks below every number.
      if (a.epsEstimate === null || b.epsEstimate === null) return a.epsEstimate === null ? (b.epsEstimate === null ? 0 : -1) : 1;
      return a.epsEstimate - b.epsEstimate;
  }
}

export function sortReports(reports: EarningsReport[], column: SortColumn, direction: SortDirection): EarningsReport[] {
  const sign = direction === 'asc' ? 1 : -1;
  return [...reports].sort((a, b) => sign * compare(a, b, column));
}

/** The direction a newly chosen column starts with. */
export const firstDirection = (column: SortColumn): SortDirection => (column === 'symbol' || column === 'name' || column === 'date' ? 'asc' : 'desc');

export interface EarningsView {
  period: EarningsPeriod;
  selectedDay: number | null;
  filters: EarningsFilters;
  sortCol: SortColumn;
  sortDir: SortDirection;
}

/** The reports shown and the period's total before the day and the filters. */
export function visibleReports(all: EarningsReport[], view: EarningsView, now: Date): { rows: EarningsReport[]; periodTotal: number } {
  let rows = all.filter((r) => inPeriod(r, view.period, now));
  const periodTotal = rows.length;
  if (view.period !== 'today' && view.selectedDay !== null) {
    const day = periodWeekdays(view.period, now)[view.selectedDay];
    rows = rows.filter((r) => r.date === day);
  }
  rows = rows.filter((r) => passesFilters(r, view.filters));
  return { rows: sortReports(rows, view.sortCol, view.sortDir), periodTotal };
}

/** Reports per weekday date, over the whole list (before any filter). */
export function countsByDate(all: EarningsReport[]): Map<string, number> {
  const counts = new Map<string, number>();
  for (const r of all) counts.set(r.date, (counts.get(r.date) ?? 0) + 1);
  return counts;
}

/** Reports grouped by date, in the order the dates first appear. */
export function groupByDate(rows: EarningsReport[]): Array<{ date: string; rows: EarningsReport[] }> {
  const groups = new Map<string, EarningsReport[]>();
  for (const r of rows) groups.set(r.date, [...(groups.get(r.date) ?? []), r]);
  return [...groups].map(([date, list]) => ({ date, rows: list }));
}

export const ANALYZE_LIMIT = 10;

/** What Analyze sends to the chat for the chosen symbols (the first ten). */
export function analyzeRequest(selected: string[]): { symbols: string[]; label: string; prompt: string } | null {
  const symbols = selected.slice(0, ANALYZE_LIMIT);
  if (symbols.length === 0) return null;
  const joined = symbols.join(', ');
  const prompt =
    symbols.length === 1
      ? `Analyze ${symbols[0]} earnings expectations. Cover: recent beat/miss history, estimate revisions, key metrics to watch, and potential surprise factors.`
      : `Analyze upcoming earnings for: ${joined}. For each company, briefly cover: EPS estimate consensus, recent trend, and what to watch for.`;
  return { symbols, label: `Earnings Analysis: ${joined}`, prompt };
}

export const isPastDay = (date: string, now: Date): boolean => reportDay({ date } as EarningsReport) < localDateText(now);
