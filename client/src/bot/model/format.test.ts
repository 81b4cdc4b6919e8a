import { describe, expect, it } from 'vitest';
import { formatBotMoney, formatBotPercent, formatRelative, statusTone } from './format';

describe('formatBotMoney', () => {
  it.each([
    [1_234_567, true, '$1.23M'],
    [-1_500, true, '$-1.50K'],
    [999_999, true, '$1,000.00K'],
    [1_000, true, '$1.00K'],
    [999.5, true, '$999.5'],
    [0.12345, false, '$0.1235'],
    [1234.567, false, '$1,234.57'],
    [null, true, '—'],
    [Number.NaN, false, '—'],
  ])('%s (compact %s) → %s', (value, compact, expected) => {
    expect(formatBotMoney(value, compact)).toBe(expected);
  });
});

it('writes percents with a sign and two decimals', () => {
  expect([formatBotPercent(1.234), formatBotPercent(0), formatBotPercent(-0.5), formatBotPercent(null)]).toEqual(['+1.23%', '+0.00%', '-0.50%', '—']);
});

it('writes relative times in whole units', () => {
  const now = Date.parse('2026-12-16T12:00:00Z');
  const ago = (ms: number) => formatRelative(new Date(now - ms).toISOString(), now);
  expect([ago(59_999), ago(60_000), ago(3_599_999), ago(3_600_000), ago(86_400_000 * 2 + 5), formatRelative('nonsense', now)]).toEqual([
    '59s ago',
    '1m ago',
    '59m ago',
    '1h ago',
    '2d ago',
    '—',
  ]);
});

it('colours the status dot', () => {
  expect(['ACTIVE', 'PAUSED', 'HALTED', 'LIQUIDATING', 'ARCHIVED', null].map(statusTone)).toEqual(['green', 'amber', 'red', 'red', 'dim', 'dim']);
});
