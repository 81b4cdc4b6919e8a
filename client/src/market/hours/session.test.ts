import { describe, expect, it } from 'vitest';
import { formatCountdown, sessionStatus } from './session';
import { clockIn, resolveTimeZone } from './timeZones';

const at = (iso: string) => Date.parse(iso);
const US = [14 * 60 + 30, 21 * 60, 'America/New_York'] as const;
const NIGHT = [23 * 60, 5 * 60, 'Etc/UTC'] as const;

describe('sessionStatus', () => {
  // 2026-12-15 is a Tuesday, 2026-12-18 a Friday, 2026-12-19 a Saturday.
  it.each([
    ['pre-market 60 minutes before the open', US, '2026-12-15T13:30:00Z', { status: 'pre', minutesUntilOpen: 60 }],
    ['closed two and a half hours before the open', US, '2026-12-15T12:00:00Z', { status: 'closed', minutesUntilOpen: 150 }],
    ['open until the close', US, '2026-12-15T15:00:00Z', { status: 'open', minutesUntilClose: 360 }],
    ['after-hours on Friday evening, next open on Monday', US, '2026-12-18T23:00:00Z', { status: 'after', minutesUntilOpen: 3810 }],
    ['Saturday waits for Monday', US, '2026-12-19T12:00:00Z', { status: 'closed', minutesUntilOpen: 2 * 1440 + 150 }],
    ['a session across midnight is open before midnight', NIGHT, '2026-12-15T23:30:00Z', { status: 'open', minutesUntilClose: 330 }],
    // The session that opened on the previous UTC day is still trading after midnight.
    ['a session across midnight is still open after midnight', NIGHT, '2026-12-16T02:00:00Z', { status: 'open', minutesUntilClose: 180 }],
    ['after-hours of the previous UTC day', NIGHT, '2026-12-16T06:00:00Z', { status: 'after', minutesUntilOpen: 17 * 60 }],
    ['closed once the previous session is long over', NIGHT, '2026-12-16T12:00:00Z', { status: 'closed', minutesUntilOpen: 11 * 60 }],
    ['US after-hours past UTC midnight points to the same day open', US, '2026-12-16T00:30:00Z', { status: 'after', minutesUntilOpen: 840 }],
    ['the Saturday morning tail of Friday', US, '2026-12-19T00:30:00Z', { status: 'after', minutesUntilOpen: 2 * 1440 + 840 }],
  ])('%s', (_name, [open, close, zone], now, expected) => {
    expect(sessionStatus(open, close, zone, null, at(now))).toMatchObject(expected);
  });

  it('names a holiday and counts to the next weekday open', () => {
    expect(sessionStatus(...US.slice(0, 3) as [number, number, string], { name: 'Christmas Day' }, at('2026-12-25T15:00:00Z'))).toEqual({
      status: 'holiday',
      minutesUntilOpen: 3 * 1440 - 30,
      minutesUntilClose: null,
      holidayName: 'Christmas Day',
    });
    expect(sessionStatus(870, 1260, 'ET', {}, at('2026-12-15T15:00:00Z'))).toMatchObject({ status: 'holiday', holidayName: null });
  });

  it('survives unknown zones and a close before the open', () => {
    expect(sessionStatus(600, 540, 'XYZ', null, at('2026-12-15T11:00:00Z'))).toMatchObject({ status: 'open' });
  });
});

describe('resolveTimeZone', () => {
  it.each([
    ['et', 'America/New_York'],
    [' HKT ', 'Asia/Hong_Kong'],
    ['XYZ', 'Etc/UTC'],
    ['', 'Etc/UTC'],
    ['UTC', 'Etc/UTC'],
    ['Europe/Madrid', 'Europe/Madrid'],
    ['Mars/Olympus', 'Etc/UTC'],
  ])('%j → %s', (text, zone) => expect(resolveTimeZone(text)).toBe(zone));

  it('writes local clocks and dashes for an unusable zone', () => {
    expect(clockIn(at('2026-12-15T15:04:05Z'), 'Europe/Madrid')).toBe('16:04:05');
    expect(clockIn(at('2026-12-15T15:04:05Z'), 'Nowhere/Else')).toBe('--:--:--');
  });
});

describe('formatCountdown', () => {
  it.each([
    [0, 'now'],
    [-5, 'now'],
    [45, '45m'],
    [61, '1h 01m'],
    [125, '2h 05m'],
    [1440, '1d 0h'],
    [3810, '2d 15h'],
  ])('%d → %s', (minutes, text) => expect(formatCountdown(minutes)).toBe(text));
});
