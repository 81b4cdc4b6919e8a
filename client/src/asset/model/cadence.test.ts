import { describe, expect, it } from 'vitest';
import { readRegions, refreshIntervalMs, returnShouldLoad, tickShouldLoad, type RegionSession } from './cadence';

const at = (iso: string) => Date.parse(iso);
// US regular session 14:30–21:00 UTC; an Asian one that crosses midnight UTC.
const US: RegionSession = { code: 'US', openUtcMinutes: 870, closeUtcMinutes: 1260, todayHoliday: false };
const EU: RegionSession = { code: 'EU', openUtcMinutes: 480, closeUtcMinutes: 990, todayHoliday: false };
const AS: RegionSession = { code: 'AS', openUtcMinutes: 1380, closeUtcMinutes: 360, todayHoliday: false };
const CALENDAR = [US, EU, AS];

describe('refresh interval by class, clock and calendar', () => {
  const cases: Array<[string, string, Parameters<typeof refreshIntervalMs>[1], string, RegionSession[] | null, number]> = [
    ['crypto on a Saturday', 'BTC-USD', 'CRYPTO', '2026-12-19T12:00:00Z', null, 30_000],
    ['forex on a Saturday', 'EURUSD', 'FOREX', '2026-12-19T12:00:00Z', CALENDAR, 300_000],
    ['forex on Sunday before 22:00', 'EURUSD', 'FOREX', '2026-12-20T21:59:00Z', CALENDAR, 300_000],
    ['forex on Sunday at 22:30', 'EURUSD', 'FOREX', '2026-12-20T22:30:00Z', CALENDAR, 30_000],
    ['forex on Friday before 22:00', 'EURUSD', 'FOREX', '2026-12-18T21:59:00Z', CALENDAR, 30_000],
    ['forex on Friday from 22:00', 'EURUSD', 'FOREX', '2026-12-18T22:00:00Z', CALENDAR, 300_000],
    ['US stock in session', 'AAPL', 'STOCK', '2026-12-15T15:00:00Z', CALENDAR, 30_000],
    ['US stock before the open', 'AAPL', 'STOCK', '2026-12-15T14:29:00Z', CALENDAR, 300_000],
    ['US stock at the close', 'AAPL', 'STOCK', '2026-12-15T21:00:00Z', CALENDAR, 300_000],
    ['US stock on a Saturday inside the hours', 'AAPL', 'STOCK', '2026-12-19T15:00:00Z', CALENDAR, 300_000],
    ['US stock on a holiday', 'AAPL', 'STOCK', '2026-12-25T15:00:00Z', [{ ...US, todayHoliday: true }], 300_000],
    ['US stock without a calendar', 'AAPL', 'STOCK', '2026-12-15T15:00:00Z', null, 60_000],
    ['US stock missing from the calendar', 'AAPL', 'STOCK', '2026-12-15T15:00:00Z', [EU], 60_000],
    ['".US" suffix', 'AAPL.US', 'STOCK', '2026-12-15T15:00:00Z', CALENDAR, 30_000],
    ['EU stock in its session', 'SAN.MC', 'STOCK', '2026-12-15T10:00:00Z', CALENDAR, 30_000],
    ['EU stock after its close', 'BMW.DE', 'STOCK', '2026-12-15T17:00:00Z', CALENDAR, 300_000],
    ['Asian stock in a session across midnight', '7203.T', 'STOCK', '2026-12-16T02:00:00Z', CALENDAR, 30_000],
    ['Asian stock after its open before midnight', '7203.T', 'STOCK', '2026-12-15T23:30:00Z', CALENDAR, 30_000],
    ['Asian stock an hour before that open', '7203.T', 'STOCK', '2026-12-15T22:00:00Z', CALENDAR, 300_000],
    ['Asian stock outside it', '7203.T', 'STOCK', '2026-12-15T12:00:00Z', CALENDAR, 300_000],
    ['unknown suffix whatever the calendar', 'RELIANCE.NS', 'STOCK', '2026-12-19T12:00:00Z', null, 30_000],
    ['commodity follows the US region', 'GC=F', 'COMMODITY', '2026-12-15T15:00:00Z', CALENDAR, 30_000],
    ['commodity without calendar', 'GC=F', 'COMMODITY', '2026-12-15T15:00:00Z', null, 60_000],
  ];
  it.each(cases)('%s', (_name, symbol, type, clock, regions, expected) => {
    expect(refreshIntervalMs(symbol, type, at(clock), regions)).toBe(expected);
  });
});

describe('ticks and returns', () => {
  const now = at('2026-12-15T15:00:00Z');
  it.each([
    ['never loaded', null, false, true],
    ['loaded exactly interval minus a second ago', now - 29_000, false, true],
    ['loaded just under that', now - 28_999, false, false],
    ['a load is running', now - 120_000, true, false],
  ] as const)('a 30 s tick when %s', (_name, last, loading, expected) => {
    expect(tickShouldLoad(last, now, 30_000, loading)).toBe(expected);
  });

  it.each([
    [30_000, false],
    [60_000, false],
    [61_000, true],
  ])('coming back %i ms after the last load reloads: %s', (age, expected) => {
    expect(returnShouldLoad(now - age, now)).toBe(expected);
  });
});

describe('reading the regions calendar', () => {
  it('keeps readable regions and drops the rest', () => {
    const body = {
      regions: [
        { code: 'US', openUtcMinutes: 870, closeUtcMinutes: 1260, todayHoliday: null },
        { code: 'EU', openUtcMinutes: 480, closeUtcMinutes: 990, todayHoliday: { name: 'Christmas' } },
        { code: 'AS', openUtcMinutes: 'nine', closeUtcMinutes: 360 },
        'garbage',
      ],
    };
    expect(readRegions(body)).toEqual([
      { code: 'US', openUtcMinutes: 870, closeUtcMinutes: 1260, todayHoliday: false },
      { code: 'EU', openUtcMinutes: 480, closeUtcMinutes: 990, todayHoliday: true },
    ]);
    expect(readRegions({ error: 'down' })).toBeNull();
    expect(readRegions(undefined)).toBeNull();
  });
});
