import { describe, expect, it } from 'vitest';
import { benchmarkLines, byCalendarDay, cleanSpikes, type DayPoint } from './series';

const days = (values: number[]): DayPoint[] => values.map((value, i) => ({ day: `2026-01-${String(i + 1).padStart(2, '0')}`, value }));

describe('performance points by calendar day', () => {
  it('keeps the later point of a day, sorts, and drops unreadable entries', () => {
    expect(
      byCalendarDay([
        { time: '2026-03-02', value: 5 },
        { time: '2026-03-01T10:00:00Z', value: 1 },
        { time: '2026-03-01T22:00:00Z', value: 2 },
        { time: 'garbage', value: 9 },
        { time: '2026-03-03', value: 'NaN' },
        { time: '2026-03-04', value: Infinity },
      ]),
    ).toEqual([
      { day: '2026-03-01', value: 2 },
      { day: '2026-03-02', value: 5 },
    ]);
  });

  it('takes any other time as its UTC day', () => {
    expect(byCalendarDay([{ time: Date.UTC(2026, 0, 5, 23, 30), value: 1 }])).toEqual([{ day: '2026-01-05', value: 1 }]);
  });
});

describe('benchmark spike cleaning', () => {
  it('keeps fewer than three points as they are', () => {
    expect(cleanSpikes(days([100, 400]))).toEqual(days([100, 400]));
  });

  it('drops the one 400 point among nine in the 70–140 band', () => {
    const line = days([100, 101, 102, 400, 103, 104, 105, 106, 107, 108]);
    expect(cleanSpikes(line).map((p) => p.value)).toEqual([100, 101, 102, 103, 104, 105, 106, 107, 108]);
  });

  it('outside the band, drops an inner point far from neighbours that agree', () => {
    // Too few points between 70 and 140, so the neighbour rule applies.
    // 400 goes (210 and 205 agree); 100 stays (205 and 300 do not).
    const line = days([200, 210, 400, 205, 100, 300]);
    expect(cleanSpikes(line).map((p) => p.value)).toEqual([200, 210, 205, 100, 300]);
    // A point whose neighbours average 0 or less is kept.
    expect(cleanSpikes(days([-5, 50, 5])).map((p) => p.value)).toEqual([-5, 50, 5]);
  });

  it('the headline is the last difference rounded to two decimals; an empty list gives none', () => {
    const lines = benchmarkLines([
      { date: '2026-01-01', portfolioReturn: 100, benchmarkReturn: 100 },
      { date: '2026-01-02', portfolioReturn: 103.456, benchmarkReturn: 101.2 },
    ]);
    expect(lines.difference).toBe(2.26);
    expect(lines.benchmark).toHaveLength(2);
    expect(benchmarkLines([]).difference).toBeNull();
  });
});
