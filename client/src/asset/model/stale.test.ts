import { describe, expect, it } from 'vitest';
import { staleAge } from './stale';

const at = (iso: string) => Date.parse(iso);
const HOUR = 3_600_000;

describe('stale badge by the asset market on the New York clock', () => {
  // 2026-12-15 is a Tuesday; New York is UTC-5 in December.
  const tuesdayMidSession = at('2026-12-15T16:00:00Z'); // 11:00 in New York
  const sunday = at('2026-12-20T16:00:00Z');
  const sundayEvening = at('2026-12-20T23:00:00Z'); // 18:00 in New York
  it.each([
    ['stock, 3 h old in session', 'STOCK', tuesdayMidSession, 3 * HOUR, { unit: 'h', count: 3 }],
    ['stock, exactly 2 h old', 'STOCK', tuesdayMidSession, 2 * HOUR, null],
    ['stock, 50 h old in session', 'STOCK', tuesdayMidSession, 50 * HOUR, { unit: 'd', count: 2 }],
    ['stock, 23.6 h rounds to 24 h → 1 d', 'STOCK', tuesdayMidSession, 23.6 * HOUR, { unit: 'd', count: 1 }],
    ['stock on a Sunday', 'STOCK', sunday, 30 * HOUR, null],
    ['stock at 16:00 New York', 'STOCK', at('2026-12-15T21:00:00Z'), 3 * HOUR, null],
    ['stock at 09:30 New York', 'STOCK', at('2026-12-15T14:30:00Z'), 3 * HOUR, { unit: 'h', count: 3 }],
    ['crypto on a Sunday', 'CRYPTO', sunday, 3 * HOUR, { unit: 'h', count: 3 }],
    ['forex on Sunday afternoon', 'FOREX', sunday, 3 * HOUR, null],
    ['forex on Sunday from 17:00', 'FOREX', sundayEvening, 3 * HOUR, { unit: 'h', count: 3 }],
    ['commodity on a Saturday', 'COMMODITY', at('2026-12-19T16:00:00Z'), 3 * HOUR, null],
  ] as const)('%s', (_name, type, now, age, expected) => {
    expect(staleAge(type, now - age, now)).toEqual(expected);
  });

  it('shows nothing without a quote time', () => {
    expect(staleAge('CRYPTO', undefined, tuesdayMidSession)).toBeNull();
    expect(staleAge('CRYPTO', 0, tuesdayMidSession)).toBeNull();
  });
});
