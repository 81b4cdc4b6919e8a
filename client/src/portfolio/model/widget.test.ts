import { describe, expect, it } from 'vitest';
import { largestFive, widgetFigures } from './widget';

describe('dashboard widget figures', () => {
  it.each([
    {
      name: 'day change per unit is multiplied by quantity',
      list: [{ symbol: 'AAPL', quantity: 10, marketValue: 1600, dayChange: 2, dayChangePercent: 1.27 }],
      want: { value: 1600, dayChange: 20, dayPercent: (20 / 1580) * 100 },
    },
    {
      name: 'older field names as fallbacks',
      list: [{ symbol: 'BTC', type: 'crypto', quantity: 2, avgPrice: 100, changeAbs: -5, changePct: -2 }],
      want: { value: 200, dayChange: -10, dayPercent: (-10 / 210) * 100 },
    },
    {
      name: 'value equal to the day change',
      list: [{ symbol: 'X', quantity: 1, currentValue: 5, dayChange: 5 }],
      want: { value: 5, dayChange: 5, dayPercent: 0 },
    },
    { name: 'not a list', list: { nope: true }, want: { value: 0, dayChange: 0, dayPercent: 0 } },
  ])('$name', ({ list, want }) => {
    const got = widgetFigures(list);
    expect(got.value).toBeCloseTo(want.value, 10);
    expect(got.dayChange).toBeCloseTo(want.dayChange, 10);
    expect(got.dayPercent).toBeCloseTo(want.dayPercent, 10);
  });

  it('reads the class from assetType, else type, else STOCK', () => {
    const { holdings } = widgetFigures([{ symbol: 'A', type: 'crypto' }, { symbol: 'B' }, { symbol: 'C', assetType: 'FOREX', type: 'STOCK' }]);
    expect(holdings.map((h) => h.assetType)).toEqual(['CRYPTO', 'STOCK', 'FOREX']);
  });

  it('lists the five largest and counts the rest', () => {
    const { holdings } = widgetFigures([1, 7, 3, 9, 5, 2, 8].map((v, i) => ({ symbol: `S${i}`, quantity: 1, marketValue: v })));
    const { top, more } = largestFive(holdings);
    expect(top.map((h) => h.value)).toEqual([9, 8, 7, 5, 3]);
    expect(more).toBe(2);
  });
});
