import { describe, expect, it } from 'vitest';
import { describeRule, formatThreshold } from './describe';
import { bulkRows, priceNotification } from './priceAlerts';
import { drawerOrder, firedSince, mergeTriggered, restoreRule, widgetAge, widgetCutoff } from './rules';
import type { PriceAlert } from './types';
import { alertRule as rule } from './ruleFixture';

describe('threshold and description', () => {
  it.each([
    [0.004, 'en', '0.004'],
    [0.001234567, 'en', '0.001235'],
    [-0.0051239, 'en', '-0.005124'],
    [0, 'en', '0'],
    [0.01, 'en', '0.01'],
    [1.234567, 'en', '1.2346'],
    [9.99999, 'en', '10'],
    [12.5, 'en', '12.5'],
    [1234.5678, 'en', '1,234.57'],
    [1234567.891, 'en', '1,234,567.89'],
    [12.5, 'es', '12,5'],
    [1234567.891, 'es', '1.234.567,89'],
  ] as const)('%s in %s reads %s', (value, language, text) => {
    expect(formatThreshold(value, language)).toBe(text);
  });

  it.each([
    [{ operator: 'GT', threshold: 0.004 }, 'Alert when BTC > $0.004'],
    [{ operator: 'LT', threshold: 1234.5678 }, 'Alert when BTC < $1,234.57'],
    [{ operator: 'CROSSES_UP', threshold: 12.5 }, 'Alert when BTC crosses $12.5 up'],
    [{ operator: 'CROSSES_DN', threshold: 100 }, 'Alert when BTC crosses $100 down'],
    [{ operator: 'CHANGE_GT', threshold: 5 }, 'Alert when BTC day change > 5%'],
    [{ operator: 'CHANGE_LT', threshold: -2.5 }, 'Alert when BTC day change < -2.5%'],
    [{ operator: 'GT', threshold: 10, message: '  buy signal ' }, 'Alert when BTC > $10 — buy signal'],
    [{ operator: 'GT', threshold: 10, message: '    ' }, 'Alert when BTC > $10'],
  ] as const)('%o', (fields, text) => {
    expect(describeRule({ symbol: 'btc', ...fields }, 'en')).toBe(text);
  });

  it('has a Spanish twin', () => {
    expect(describeRule({ symbol: 'AAPL', operator: 'GT', threshold: 200 }, 'es')).toBe('Avisar cuando AAPL > $200');
  });
});

describe('drawer order', () => {
  it('puts unread first, then triggered, active, paused, newest first within each', () => {
    const rules = [
      rule('paused', { status: 'PAUSED', createdAt: '2026-12-05T00:00:00.000Z' }),
      rule('old-active', { createdAt: '2026-12-01T00:00:00.000Z' }),
      rule('read-triggered', { status: 'TRIGGERED' }),
      rule('new-active', { createdAt: '2026-12-04T00:00:00.000Z' }),
      rule('unread-active', { createdAt: '2026-11-01T00:00:00.000Z' }),
      rule('unread-triggered', { status: 'TRIGGERED', createdAt: '2026-10-01T00:00:00.000Z' }),
    ];
    const ids = drawerOrder(rules, new Set(['unread-active', 'unread-triggered'])).map((r) => r.id);
    expect(ids).toEqual(['unread-triggered', 'unread-active', 'read-triggered', 'new-active', 'old-active', 'paused']);
  });
});

describe('merging a triggered poll', () => {
  it.each([
    ['held active, now triggered', [rule('a')], [rule('a', { status: 'TRIGGERED' })], ['a'], ['a']],
    ['already held as triggered', [rule('a', { status: 'TRIGGERED' })], [rule('a', { status: 'TRIGGERED', triggerCount: 2 })], [], ['a']],
    ['unknown rule goes to the end', [rule('a'), rule('b')], [rule('c', { status: 'TRIGGERED' })], ['c'], ['a', 'b', 'c']],
    ['archived answer is dropped', [rule('a'), rule('b')], [rule('a', { status: 'ARCHIVED' })], ['a'], ['b']],
    ['empty answer changes nothing', [rule('a', { status: 'TRIGGERED' })], [], [], ['a']],
  ])('%s', (_name, held, answer, fresh, order) => {
    const merged = mergeTriggered(held, answer);
    expect(merged.fresh.map((r) => r.id)).toEqual(fresh);
    expect(merged.rules.map((r) => r.id)).toEqual(order);
  });

  it('keeps the held order and takes the answer’s fields', () => {
    const { rules } = mergeTriggered([rule('a'), rule('b')], [rule('a', { status: 'TRIGGERED', triggerCount: 1 })]);
    expect(rules[0]).toMatchObject({ id: 'a', status: 'TRIGGERED', triggerCount: 1 });
  });

  it('a rollback restores one rule in its place and keeps the others as they are now', () => {
    const before = [rule('a'), rule('b', { threshold: 1 }), rule('c')];
    const now = [rule('x', { status: 'TRIGGERED' }), rule('a', { status: 'TRIGGERED' }), rule('b', { threshold: 2 }), rule('c')];
    const restored = restoreRule(now, before, 'b');
    expect(restored.map((r) => [r.id, r.status, r.threshold])).toEqual([
      ['x', 'TRIGGERED', 200],
      ['b', 'ACTIVE', 1],
      ['a', 'TRIGGERED', 200],
      ['c', 'ACTIVE', 200],
    ]);
  });
});

describe('alerts fired today', () => {
  const cutoff = Date.parse('2026-12-16T08:00:00.000Z');
  it('lists triggered rules fired after the cutoff, newest first, ties by id', () => {
    const rules = [
      rule('before', { status: 'TRIGGERED', triggeredAt: '2026-12-16T07:59:59.000Z' }),
      rule('b', { status: 'TRIGGERED', triggeredAt: '2026-12-16T09:00:00.000Z' }),
      rule('a', { status: 'TRIGGERED', triggeredAt: '2026-12-16T09:00:00.000Z' }),
      rule('later', { status: 'TRIGGERED', triggeredAt: '2026-12-16T10:00:00.000Z' }),
      rule('rearmed', { status: 'ACTIVE', triggeredAt: '2026-12-16T10:00:00.000Z' }),
      rule('garbled', { status: 'TRIGGERED', triggeredAt: 'yesterday-ish' }),
      rule('never', { status: 'TRIGGERED', triggeredAt: null }),
    ];
    expect(firedSince(rules, cutoff).map((r) => r.id)).toEqual(['garbled', 'later', 'b', 'a']);
  });

  it.each([
    ['2026-12-15T22:00:00.000Z', Date.parse('2026-12-15T22:00:00.000Z')],
    [null, Date.parse('2026-12-16T00:00:00.000Z')],
    ['not a time', Date.parse('2026-12-16T00:00:00.000Z')],
  ])('cutoff from %s', (stored, expected) => {
    expect(widgetCutoff(stored, Date.parse('2026-12-16T11:30:00.000Z'))).toBe(expected);
  });

  const now = Date.parse('2026-12-16T12:00:00.000Z');
  it.each([
    ['2026-12-16T12:00:00.000Z', { unit: 'm', n: 1 }],
    ['2026-12-16T11:30:20.000Z', { unit: 'm', n: 30 }],
    ['2026-12-16T11:00:00.000Z', { unit: 'h', n: 1 }],
    ['2026-12-15T12:30:00.000Z', { unit: 'h', n: 24 }],
    ['2026-12-15T12:00:00.000Z', { unit: 'd', n: 1 }],
    ['2026-12-12T00:00:00.000Z', { unit: 'd', n: 5 }],
    [null, null],
  ])('age of %s', (time, age) => {
    expect(widgetAge(time, now)).toEqual(age);
  });
});

describe('price alerts', () => {
  const alert = (id: string, symbol: string, condition: PriceAlert['condition'], note?: string): PriceAlert => ({ id, symbol, assetType: 'stock', condition, threshold: 200, note });
  it.each([
    [alert('1', 'AAPL', 'ABOVE'), 'AAPL up — alert triggered', 'AAPL crossed above $200'],
    [alert('1', 'AAPL', 'BELOW'), 'AAPL down — alert triggered', 'AAPL dropped below $200'],
    [alert('1', 'AAPL', 'CHANGE_PCT_ABOVE'), 'AAPL up — alert triggered', 'AAPL up more than 200% on the day'],
    [alert('1', 'AAPL', 'CHANGE_PCT_BELOW'), 'AAPL down — alert triggered', 'AAPL down more than 200% on the day'],
    [alert('1', 'AAPL', 'ABOVE', 'sell half'), 'AAPL up — alert triggered', 'sell half'],
  ])('notification of %o', (a, title, body) => {
    expect(priceNotification(a)).toEqual({ title, body });
  });

  it('offers "Cancel all" only on the first alert of a symbol with two or more', () => {
    const rows = bulkRows([alert('1', 'AAPL', 'ABOVE'), alert('2', 'MSFT', 'ABOVE'), alert('3', 'AAPL', 'BELOW'), alert('4', 'AAPL', 'BELOW')]);
    expect([...rows]).toEqual([['1', 3]]);
  });
});
