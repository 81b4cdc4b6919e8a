import { describe, expect, it } from 'vitest';
import { donutSlices, headline, holdingValue, money, signedMoney, summaryStrip, weightOf } from './headline';
import type { Holding } from './types';

const h = (over: Partial<Holding>): Holding => ({ id: over.symbol ?? 'x', symbol: 'X', assetType: 'STOCK', quantity: 0, ...over });

describe('headline figures', () => {
  it.each([
    {
      name: 'two priced holdings',
      holdings: [
        h({ symbol: 'AAPL', quantity: 10, currentPrice: 160, marketValue: 1600, unrealizedPL: 100, dayChange: 2 }),
        h({ symbol: 'MSFT', quantity: 2, currentPrice: 400, marketValue: 800, unrealizedPL: -50, dayChange: -5 }),
      ],
      // V 2400, T 50, C 2350, D = 2×10 − 5×2 = 10, today % = 10 / 2390
      want: { value: 2400, pnl: 50, cost: 2350, totalReturnPercent: (50 / 2350) * 100, dayPnl: 10, dayPercent: (10 / 2390) * 100 },
    },
    {
      name: 'value equal to the day change: no division by zero',
      holdings: [h({ quantity: 1, currentPrice: 5, marketValue: 5, unrealizedPL: 5, dayChange: 5 })],
      want: { value: 5, pnl: 5, cost: 0, totalReturnPercent: 0, dayPnl: 5, dayPercent: 0 },
    },
    {
      name: 'zero cost: all of the value is profit',
      holdings: [h({ quantity: 3, currentPrice: 10, unrealizedPL: 30 })],
      want: { value: 30, pnl: 30, cost: 0, totalReturnPercent: 0, dayPnl: 0, dayPercent: 0 },
    },
    {
      name: 'a holding without a price counts at cost and not in today',
      holdings: [h({ quantity: 4, avgCost: 25, dayChange: 3 }), h({ quantity: 1, currentPrice: 100, dayChange: -4 })],
      want: { value: 200, pnl: 0, cost: 200, totalReturnPercent: 0, dayPnl: -4, dayPercent: (-4 / 204) * 100 },
    },
    { name: 'empty', holdings: [], want: { value: 0, pnl: 0, cost: 0, totalReturnPercent: 0, dayPnl: 0, dayPercent: 0 } },
  ])('$name', ({ holdings, want }) => {
    const got = headline(holdings);
    for (const [key, value] of Object.entries(want)) expect(got[key as keyof typeof got], key).toBeCloseTo(value, 10);
  });

  it('values a holding by market value, else price, else average cost', () => {
    expect(holdingValue(h({ quantity: 2, marketValue: 7, currentPrice: 100, avgCost: 1 }))).toBe(7);
    expect(holdingValue(h({ quantity: 2, currentPrice: 100, avgCost: 1 }))).toBe(200);
    expect(holdingValue(h({ quantity: 2, avgCost: 1.5 }))).toBe(3);
    expect(holdingValue(h({ quantity: 2 }))).toBe(0);
  });

  it.each([
    [1234.5, '+$1,234.50', '$1,234.50'],
    [0, '+$0.00', '$0.00'],
    [-12, '\u2212$12.00', '\u2212$12.00'],
  ])('writes %d as %s and %s', (amount, signed, plain) => {
    expect(signedMoney(amount)).toBe(signed);
    expect(money(amount)).toBe(plain);
  });
});

describe('summary strip, weights and donut', () => {
  const holdings = [
    h({ symbol: 'A', assetType: 'STOCK', quantity: 1, avgCost: 50, marketValue: 100, unrealizedPL: 50 }),
    h({ symbol: 'B', assetType: 'CRYPTO', quantity: 2, avgCost: 100, marketValue: 100, unrealizedPL: -100 }),
    h({ symbol: 'C', assetType: 'STOCK', quantity: 1, marketValue: 0 }),
  ];

  it('counts, cost basis and the largest holding (the earlier wins a tie)', () => {
    expect(summaryStrip(holdings, 200)).toEqual({ holdings: 3, costBasis: 250, largest: { symbol: 'A', percent: 50 }, assetTypes: 2, winners: 1, losers: 1 });
  });

  it('weights are 0 while the total is 0, and the donut is empty', () => {
    expect(weightOf(holdings[0], 0)).toBe(0);
    expect(donutSlices(holdings, 0)).toEqual([]);
  });

  it('the donut leaves out holdings worth nothing and orders by share', () => {
    const slices = donutSlices([h({ symbol: 'S', quantity: 1, marketValue: 25 }), ...holdings.slice(0, 1)], 125);
    expect(slices.map((s) => [s.symbol, s.share, s.colour])).toEqual([
      ['A', 80, '#38bdf8'],
      ['S', 20, '#38bdf8'],
    ]);
  });
});
