import { describe, expect, it } from 'vitest';
import { marginRising, marginRows } from './margins';

describe('margin rows', () => {
  it('runs oldest to newest over the latest four quarters and skips rows without values', () => {
    const newestFirst = [
      { revenue: 200, grossProfit: 100, netIncome: -20 },
      { revenue: 100, grossProfit: 40, netIncome: 10 },
      { revenue: 100, grossProfit: 45 },
      { revenue: 0, grossProfit: 10 },
      { revenue: 100, grossProfit: 99 },
    ];
    const { rows, scale } = marginRows(newestFirst);
    expect(rows.map((r) => r.label)).toEqual(['Gross Margin', 'Net Margin']);
    expect(rows[0].values).toEqual([null, 45, 40, 50]);
    expect(rows[0].latest).toBe(50);
    expect(rows[1].values).toEqual([null, null, 10, -10]);
    expect(scale).toBe(50);
  });

  it.each([
    [[40, 45], 1, true],
    [[45, 40], 1, false],
    [[null, -5], 1, false],
    [[null, 5], 1, true],
  ] as const)('bar %j at %d is green: %s', (values, i, green) => {
    expect(marginRising([...values], i)).toBe(green);
  });
});
