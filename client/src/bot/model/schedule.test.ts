import { expect, it } from 'vitest';
import { BOT_SCHEDULE, countdown, upcomingJobs } from './schedule';

const next = (id: string, now: string) => new Date(BOT_SCHEDULE.find((j) => j.id === id)!.next(Date.parse(now))).toISOString();

it.each([
  // 2026-12-16 is a Wednesday, 2026-12-18 a Friday, 2026-08-01 a Saturday.
  ['reconcile-stocks', '2026-12-16T12:20:00Z', '2026-12-16T13:30:00.000Z'],
  ['reconcile-stocks', '2026-12-16T12:50:00Z', '2026-12-16T13:00:00.000Z'],
  ['reconcile-stocks', '2026-12-18T21:10:00Z', '2026-12-21T13:30:00.000Z'],
  ['daily-risk-check-stocks', '2026-12-18T21:10:00Z', '2026-12-21T19:45:00.000Z'],
  ['weekly-rebalance-crypto', '2026-12-18T21:10:00Z', '2026-12-21T14:00:00.000Z'],
  ['weekly-digest', '2026-12-18T21:10:00Z', '2026-12-20T09:00:00.000Z'],
  ['risk-check-crypto-1', '2026-12-18T21:10:00Z', '2026-12-19T00:30:00.000Z'],
  ['reconcile-crypto', '2026-12-18T21:10:00Z', '2026-12-18T22:00:00.000Z'],
  ['postclose-snapshot-crypto', '2026-12-18T21:10:00Z', '2026-12-18T23:55:00.000Z'],
  ['monthly-rebalance-stocks', '2026-07-31T15:00:00Z', '2026-08-03T14:00:00.000Z'],
  ['monthly-rebalance-stocks', '2026-12-16T12:20:00Z', '2027-01-01T14:00:00.000Z'],
  ['daily-risk-check-stocks', '2026-07-15T12:00:00Z', '2026-07-15T19:45:00.000Z'],
])('%s after %s is at %s', (id, now, expected) => {
  expect(next(id, now)).toBe(expected);
});

it('lists the jobs of a kind and of both, soonest first', () => {
  const jobs = upcomingJobs('CRYPTO', Date.parse('2026-12-18T21:10:00Z'));
  expect(jobs.map((j) => j.job.id)).toEqual(['reconcile-crypto', 'postclose-snapshot-crypto', 'risk-check-crypto-1', 'risk-check-crypto-2', 'weekly-digest', 'weekly-rebalance-crypto']);
});

it.each([
  [0, 'now'],
  [-5, 'now'],
  [59 * 60_000 + 59_999, '59m'],
  [(2 * 60 + 5) * 60_000, '2h 5m'],
  [(3 * 24 + 4) * 3_600_000 + 59_000, '3d 4h'],
])('a countdown of %s ms reads %s', (left, text) => {
  expect(countdown(1_000_000 + left, 1_000_000)).toBe(text);
});
