import { beforeEach, describe, expect, it } from 'vitest';
import { analyzeRequest, inPeriod, periodWeekdays, readReports, sortReports, visibleReports, weekStart, type EarningsReport } from './earningsLogic';
import { DEFAULT_FILTERS, useEarningsCalendarStore } from './useEarningsCalendarStore';

const report = (symbol: string, date: string, time = '', epsEstimate: number | null = null, name: string | null = null): EarningsReport => ({
  symbol,
  name,
  date,
  time,
  epsEstimate,
  epsActual: null,
});

// Local dates: the rules work in the reader's own calendar.
const local = (y: number, m: number, d: number, h = 10) => new Date(y, m - 1, d, h);

describe('earnings weeks', () => {
  it.each([
    ['Wednesday', local(2026, 12, 16), '2026-12-14'],
    ['Monday', local(2026, 12, 14), '2026-12-14'],
    ['Friday', local(2026, 12, 18), '2026-12-14'],
    ['Saturday', local(2026, 12, 19), '2026-12-21'],
    ['Sunday', local(2026, 12, 20), '2026-12-21'],
  ])('on a %s the week starts %s', (_day, now, monday) => {
    expect(periodWeekdays('this-week', now)[0]).toBe(monday);
    expect(weekStart(now).getHours()).toBe(0);
  });

  it('covers Monday to Friday of this week or the next, and today alone', () => {
    const saturday = local(2026, 12, 19);
    expect(periodWeekdays('this-week', saturday)).toEqual(['2026-12-21', '2026-12-22', '2026-12-23', '2026-12-24', '2026-12-25']);
    expect(periodWeekdays('next-week', saturday)[4]).toBe('2027-01-01');
    const wednesday = local(2026, 12, 16);
    expect(['2026-12-13', '2026-12-14', '2026-12-18', '2026-12-19', '2026-12-21'].map((d) => inPeriod(report('A', d), 'this-week', wednesday))).toEqual([false, true, true, false, false]);
    expect(['2026-12-21', '2026-12-25', '2026-12-26'].map((d) => inPeriod(report('A', d), 'next-week', wednesday))).toEqual([true, true, false]);
    expect(['2026-12-16', '2026-12-17'].map((d) => inPeriod(report('A', d), 'today', wednesday))).toEqual([true, false]);
  });
});

describe('earnings sorting and filtering', () => {
  const rows = [
    report('MSFT', '2026-12-16', 'After Market Close', 3.1, 'Microsoft'),
    report('AAPL', '2026-12-16', 'Before Market Open', null, 'Apple'),
    report('NKE', '2026-12-15', 'Time Not Supplied', 0.8),
    report('ORCL', '2026-12-17', 'Before Market Open', 1.5, 'Oracle'),
  ];
  it.each([
    ['epsEstimate', 'desc', ['MSFT', 'ORCL', 'NKE', 'AAPL']],
    ['epsEstimate', 'asc', ['AAPL', 'NKE', 'ORCL', 'MSFT']],
    ['date', 'asc', ['NKE', 'AAPL', 'MSFT', 'ORCL']],
    ['time', 'asc', ['AAPL', 'ORCL', 'MSFT', 'NKE']],
    ['name', 'asc', ['NKE', 'AAPL', 'MSFT', 'ORCL']],
    ['symbol', 'desc', ['ORCL', 'NKE', 'MSFT', 'AAPL']],
  ] as const)('by %s %s', (column, direction, order) => {
    expect(sortReports(rows, column, direction).map((r) => r.symbol)).toEqual(order);
  });

  it('counts the period before the chosen day and the filters; "Today" ignores the chosen day', () => {
    const now = local(2026, 12, 16);
    const view = { period: 'this-week' as const, selectedDay: 2, filters: { ...DEFAULT_FILTERS, time: 'bmo' as const }, sortCol: 'symbol' as const, sortDir: 'asc' as const };
    expect(visibleReports(rows, view, now)).toMatchObject({ periodTotal: 4, rows: [{ symbol: 'AAPL' }] });
    expect(visibleReports(rows, { ...view, filters: { ...DEFAULT_FILTERS, search: 'soft' } }, now).rows.map((r) => r.symbol)).toEqual(['MSFT']);
    expect(visibleReports(rows, { ...view, filters: { ...DEFAULT_FILTERS, hasEstimates: true } }, now).rows.map((r) => r.symbol)).toEqual(['MSFT']);
    expect(visibleReports(rows, { ...view, period: 'today', filters: DEFAULT_FILTERS }, now).rows.map((r) => r.symbol)).toEqual(['AAPL', 'MSFT']);
  });

  it('reads only reports with a symbol and a dashed date', () => {
    expect(readReports([{ symbol: 'brk.b', date: '2026-12-16', epsEstimate: '1.2' }, { symbol: 'X', date: '12/16/2026' }, { date: '2026-12-16' }, 'junk'])).toEqual([
      { symbol: 'BRK.B', name: null, date: '2026-12-16', time: '', epsEstimate: 1.2, epsActual: null },
    ]);
    expect(readReports({})).toEqual([]);
  });
});

describe('earnings view state and Analyze', () => {
  beforeEach(() => useEarningsCalendarStore.setState({ sortCol: 'epsEstimate', sortDir: 'desc', selectedDay: 3, period: 'this-week' }));

  it('flips the same column, starts a new one in its own direction, and clears the day with the period', () => {
    const store = useEarningsCalendarStore.getState();
    store.setSort('symbol');
    expect(useEarningsCalendarStore.getState()).toMatchObject({ sortCol: 'symbol', sortDir: 'asc' });
    store.setSort('symbol');
    expect(useEarningsCalendarStore.getState().sortDir).toBe('desc');
    store.setSort('time');
    expect(useEarningsCalendarStore.getState().sortDir).toBe('desc');
    store.setPeriod('next-week');
    expect(useEarningsCalendarStore.getState().selectedDay).toBeNull();
  });

  it('sends the first ten symbols with the exact texts', () => {
    const twelve = Array.from({ length: 12 }, (_, i) => `S${i + 1}`);
    const many = analyzeRequest(twelve)!;
    expect(many.symbols).toHaveLength(10);
    expect(many.label).toBe('Earnings Analysis: S1, S2, S3, S4, S5, S6, S7, S8, S9, S10');
    expect(many.prompt).toBe('Analyze upcoming earnings for: S1, S2, S3, S4, S5, S6, S7, S8, S9, S10. For each company, briefly cover: EPS estimate consensus, recent trend, and what to watch for.');
    expect(analyzeRequest(['NVDA'])!.prompt).toBe(
      'Analyze NVDA earnings expectations. Cover: recent beat/miss history, estimate revisions, key metrics to watch, and potential surprise factors.',
    );
    expect(analyzeRequest([])).toBeNull();
  });
});
