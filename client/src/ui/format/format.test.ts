import { describe, expect, it } from 'vitest';
import {
  classDecimals,
  formatFixed,
  formatLarge,
  formatMoney,
  formatPrice,
  formatSignedPercent,
  formatVolume,
} from './numbers';
import { ageOf, formatAge, formatClock, formatShortDate, formatShortTime, toEpochMs, type AgeStyle } from './time';

describe('number forms', () => {
  it.each([
    ['fixed', () => formatFixed(1234567.891, 2), '1,234,567.89'],
    ['fixed rounds half up', () => formatFixed(0.125, 2), '0.13'],
    ['fixed without decimals', () => formatFixed(-9876.5, 0), '-9,877'],
    ['fixed missing', () => formatFixed(undefined), '--'],
    ['fixed NaN', () => formatFixed(NaN), '--'],
    ['fixed infinite', () => formatFixed(Infinity), '--'],
    ['fixed with a missing mark of its own', () => formatFixed(null, 2, { missing: '—' }), '—'],
    ['fixed in the Spanish locale on request', () => formatFixed(12345.6, 2, { language: 'es' }), '12.345,60'],
    ['money in dollars', () => formatMoney(1234.5, 'USD'), '$1,234.50'],
    ['money without a currency is dollars', () => formatMoney(-0.5), '-$0.50'],
    ['money in euros', () => formatMoney(1234.5, 'eur'), '€1,234.50'],
    ['money in yen keeps 2 decimals', () => formatMoney(1500, 'JPY'), '¥1,500.00'],
    ['money with an unknown code is dollars', () => formatMoney(3, 'XYZW'), '$3.00'],
    ['money missing', () => formatMoney(null, 'USD'), '--'],
    ['percent positive', () => formatSignedPercent(1.234), '+1.23%'],
    ['percent zero takes a plus', () => formatSignedPercent(0), '+0.00%'],
    ['percent negative', () => formatSignedPercent(-0.5), '-0.50%'],
    ['percent large', () => formatSignedPercent(1234.5), '+1,234.50%'],
    ['percent missing', () => formatSignedPercent(undefined), '--'],
    ['volume billions', () => formatVolume(1_234_000_000), '1.2B'],
    ['volume millions', () => formatVolume(45_670_000), '45.7M'],
    ['volume thousands', () => formatVolume(1000), '1.0K'],
    ['volume keeps the sign', () => formatVolume(-2_500_000), '-2.5M'],
    ['volume below a thousand', () => formatVolume(999), '999'],
    ['volume fraction below a thousand', () => formatVolume(12.3456), '12.346'],
    ['volume missing', () => formatVolume(NaN), '--'],
    ['large trillions', () => formatLarge(2_345_000_000_000), '2.35T'],
    ['large billions', () => formatLarge(12_345_678_901), '12.35B'],
    ['large rounding up to the next step', () => formatLarge(999_999_999_999), '1.00T'],
    ['volume rounding up to the next step', () => formatVolume(999_960), '1.0M'],
    ['large millions', () => formatLarge(1_000_000), '1.00M'],
    ['large below a million', () => formatLarge(987_654), '987,654'],
    ['large money', () => formatLarge(-1_200_000_000, { prefix: '$' }), '-$1.20B'],
    ['large missing', () => formatLarge(undefined, { missing: '—' }), '—'],
  ])('%s', (_name, run, expected) => {
    expect(run()).toBe(expected);
  });

  it.each([
    ['FOREX', 123.4, 4],
    ['FOREX', 0.001, 4],
    ['CRYPTO', 0.0099, 6],
    ['CRYPTO', 0.01, 4],
    ['CRYPTO', 0.99, 4],
    ['CRYPTO', 1, 2],
    ['CRYPTO', -0.005, 6],
    ['STOCK', 0.05, 4],
    ['STOCK', 0.1, 3],
    ['COMMODITY', 0.5, 3],
    ['COMMODITY', 1, 2],
    ['STOCK', 250.125, 2],
    [undefined, 0.05, 4],
  ] as const)('class decimals of %s at %s: %s', (assetClass, price, decimals) => {
    expect(classDecimals(assetClass, price)).toBe(decimals);
  });

  it('writes a price with its class decimals', () => {
    expect(formatPrice(0.004321, 'CRYPTO')).toBe('0.004321');
    expect(formatPrice(1.08765, 'FOREX')).toBe('1.0877');
    expect(formatPrice(1234.5, 'STOCK')).toBe('1,234.50');
    expect(formatPrice(undefined, 'STOCK')).toBe('--');
  });

  it('keeps US English grouping for a Spanish reader unless a view asks for the Spanish locale', () => {
    // The interface language decides words, not digits: numbers read alike next to charts and in answers.
    expect(formatMoney(1234.5, 'USD')).toBe('$1,234.50');
    expect(formatMoney(1234.5, 'EUR', { language: 'es' })).toBe('1234,50\u00a0€');
    expect(formatSignedPercent(12345.678, { language: 'es' })).toBe('+12.345,68%');
  });
});

const S = 1000;
const M = 60 * S;
const H = 60 * M;
const D = 24 * H;

describe('ages', () => {
  const dashboard: AgeStyle = {};
  const history: AgeStyle = { justNowBelowMs: M, capitalJustNow: true, smallest: 'm', rounding: 'floor' };
  const alerts: AgeStyle = { justNowBelowMs: 0, smallest: 'm', atLeastOne: true, missing: '—' };
  const portfolio: AgeStyle = { largest: 'm', rounding: 'floor' };

  it.each([
    ['dashboard', dashboard, -3 * S, 'just now', 'justo ahora'],
    ['dashboard', dashboard, 4999, 'just now', 'justo ahora'],
    ['dashboard', dashboard, 5 * S, '5s ago', 'hace 5 s'],
    ['dashboard', dashboard, 59.4 * S, '59s ago', 'hace 59 s'],
    ['dashboard', dashboard, 59.6 * S, '60s ago', 'hace 60 s'],
    ['dashboard', dashboard, 90 * S, '2m ago', 'hace 2 min'],
    ['dashboard', dashboard, 5 * H + 20 * M, '5h ago', 'hace 5 h'],
    ['dashboard', dashboard, 40 * D, '40d ago', 'hace 40 d'],
    ['history', history, 59 * S, 'Just now', 'Justo ahora'],
    ['history', history, 119 * S, '1m ago', 'hace 1 min'],
    ['history', history, 23 * H + 59 * M, '23h ago', 'hace 23 h'],
    ['history', history, 6 * D + 23 * H, '6d ago', 'hace 6 d'],
    ['alerts', alerts, 10 * S, '1m ago', 'hace 1 min'],
    ['alerts', alerts, 150 * M, '3h ago', 'hace 3 h'],
    ['portfolio', portfolio, 3 * S, 'just now', 'justo ahora'],
    ['portfolio', portfolio, 12 * S, '12s ago', 'hace 12 s'],
    ['portfolio', portfolio, 3 * H, '180m ago', 'hace 180 min'],
  ] as const)('%s style at %d ms', (_name, style, age, english, spanish) => {
    expect(formatAge(age, 'en', style)).toBe(english);
    expect(formatAge(age, 'es', style)).toBe(spanish);
  });

  it('shows the missing mark for an unreadable time', () => {
    expect(formatAge(null, 'en')).toBe('--');
    expect(formatAge(ageOf('not a date'), 'es', alerts)).toBe('—');
  });

  it.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_123, 1_700_000_000_123],
    ['1700000000', 1_700_000_000_000],
    ['2024-03-05T10:00:00Z', Date.UTC(2024, 2, 5, 10)],
    [new Date(Date.UTC(1999, 0, 1)), Date.UTC(1999, 0, 1)],
    ['', null],
    ['soon', null],
    [NaN, null],
    [undefined, null],
    [{}, null],
  ] as const)('reads %s as epoch milliseconds %s', (input, expected) => {
    expect(toEpochMs(input)).toBe(expected);
  });

  it('measures an age from a time in seconds, milliseconds or text', () => {
    const now = Date.UTC(2024, 2, 5, 12);
    expect(ageOf(now / 1000 - 300, now)).toBe(5 * M);
    expect(ageOf('2024-03-05T11:00:00Z', now)).toBe(H);
  });
});

describe('clock and date forms', () => {
  it('writes a 24-hour clock with two digits each and the zone when asked', () => {
    const at = new Date(2024, 2, 5, 7, 4, 9).getTime();
    expect(formatClock(at, { zone: false })).toBe('07:04:09');
    expect(formatClock(at)).toMatch(/^07:04:09( \S+)?$/);
    expect(formatClock(undefined)).toBe('--');
  });

  it('writes a 12-hour clock of hours and minutes', () => {
    const cases: Array<[Date, string]> = [
      [new Date(2024, 2, 5, 7, 4, 9), '07:04 AM'],
      [new Date(2024, 2, 5, 0, 30), '12:30 AM'],
      [new Date(2024, 2, 5, 23, 59), '11:59 PM'],
    ];
    for (const [at, text] of cases) expect(formatShortTime(at.getTime())).toBe(text);
    expect(formatShortTime(null, { missing: '' })).toBe('');
  });

  it('writes abbreviated US English dates', () => {
    const at = new Date(2024, 2, 5, 12).getTime();
    expect(formatShortDate(at)).toBe('Mar 5');
    expect(formatShortDate(at, { year: true })).toBe('Mar 5, 2024');
    expect(formatShortDate('garbage', { missing: '—' })).toBe('—');
  });
});
