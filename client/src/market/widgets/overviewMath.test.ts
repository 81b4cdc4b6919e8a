import { describe, expect, it } from 'vitest';
import type { MarketOverview } from '../dashboard/overview';
import { bps, breadthLabel, sectorHeat, sectorRows, sortSectorRows, vixLabel, vixTerm, yieldPoints } from './overviewMath';

describe('overview widget arithmetic', () => {
  it('reads a VIX of 25 against a VIX3M of 24 as Neutral, 1.04, Flat', () => {
    expect(vixLabel(25)).toBe('Neutral');
    expect(vixTerm(25, 24)).toEqual({ ratio: 1.04, shape: 'Flat' });
    expect(vixTerm(15, 17)?.shape).toBe('Contango');
    expect(vixTerm(30, 27)?.shape).toBe('Backwardation');
    expect(vixTerm(15, 0)).toBeNull();
  });

  it.each([
    [2, 'Bullish'],
    [2.01, 'Strong Bullish'],
    [1.2, 'Neutral'],
    [0.8, 'Bearish'],
    [0.5, 'Strong Bearish'],
  ])('a breadth ratio of %d reads %s', (ratio, label) => expect(breadthLabel(ratio)).toBe(label));

  it.each([
    ['1D', 3, 'strong-up'],
    ['1D', 1, 'up'],
    ['1D', -0.99, 'neutral'],
    ['1D', -1, 'down'],
    ['1Y', -20, 'strong-down'],
  ] as const)('%s %d is %s', (column, value, heat) => expect(sectorHeat(column, value)).toBe(heat));

  it('merges sector returns by name and sorts a missing value as 0', () => {
    const data = {
      sectorPerformance: [{ sector: 'Energy', avgChange: -1 }, { sector: 'Technology', avgChange: 2 }, { sector: 'Utilities', avgChange: 0.5 }],
      sectorMultiTimeframe: [{ sector: 'Energy', returns: { YTD: 5 } }, { sector: 'Technology', returns: { YTD: -3 } }],
    } as unknown as MarketOverview;
    const rows = sectorRows(data);
    expect(rows[0]).toEqual({ sector: 'Energy', values: { '1D': -1, YTD: 5 } });
    expect(sortSectorRows(rows, 'YTD').map((r) => r.sector)).toEqual(['Energy', 'Utilities', 'Technology']);
    // Without today's changes the week stands in for the day.
    expect(sectorRows({ sectorMultiTimeframe: [{ sector: 'Energy', returns: { '1W': 2 } }] } as unknown as MarketOverview)[0].values['1D']).toBe(2);
  });

  it('draws the yield curve inside its margins, higher rates higher, leaving out zero rates', () => {
    const data = {
      treasuryYields: {
        yields: [
          { maturity: '2Y', rate: 4.5, change: 0.05 },
          { maturity: '10Y', rate: 4.0, change: -0.02 },
          { maturity: '30Y', rate: 0 },
        ],
      },
    } as unknown as MarketOverview;
    const points = yieldPoints(data, 100);
    expect(points.map((p) => p.maturity)).toEqual(['2Y', '10Y']);
    expect(points[0].x).toBeCloseTo(4);
    expect(points[1].x).toBeCloseTo(96);
    expect(points[0].y).toBeLessThan(points[1].y);
    expect(yieldPoints({ treasuryYields: { yields: [{ maturity: '5Y', rate: 4 }] } } as unknown as MarketOverview)[0].x).toBeCloseTo(50);
    expect([bps(0.05), bps(-0.021), bps(0)]).toEqual(['+5 bps', '-2 bps', '+0 bps']);
  });
});
