import { describe, expect, it } from 'vitest';
import { chartBars, MAX_LINES, structureLines, structureMarkers } from './structureChart';

const DAY = 86_400;
const t0 = Date.parse('2026-12-01T00:00:00Z') / 1000;
const bar = (day: number) => ({ time: t0 + day * DAY, open: 1, high: 2, low: 0.5, close: 1.5 });

describe('market-structure chart', () => {
  it('draws session levels, major then minor swings, and the last three open gaps, at most 14', () => {
    const swing = (price: number, strength: string) => ({ price, strength, date: '2026-12-01' });
    const lines = structureLines({
      previousLevels: { previousDayHigh: 110, previousDayLow: 100, previousWeekHigh: 'NaN', previousWeekLow: 95 },
      swingHighs: [swing(120, 'minor'), swing(125, 'major')],
      swingLows: [swing(90, 'major'), swing(91, 'minor')],
      fairValueGaps: [
        { midpoint: 101, filled: false, type: 'bullish' },
        { midpoint: 102, filled: true },
        { midpoint: 103, filled: false },
        { midpoint: 104, filled: false },
        { midpoint: 105, filled: false },
      ],
    });
    expect(lines.map((l) => l.title)).toEqual(['PDH', 'PDL', 'PWL', 'SH 125.00', 'SH 120.00', 'SL 90.00', 'SL 91.00', 'FVG', 'FVG', 'FVG']);
    expect(lines.filter((l) => l.title === 'FVG').map((l) => l.price)).toEqual([103, 104, 105]);
    expect(lines[3]).toMatchObject({ lineWidth: 2, style: 'dashed', axisLabel: true });
    expect(lines[4]).toMatchObject({ lineWidth: 1, axisLabel: false });

    const many = structureLines({ swingHighs: Array.from({ length: 30 }, (_, i) => swing(100 + i, 'major')) });
    expect(many).toHaveLength(MAX_LINES);
    expect(structureLines('garbage')).toEqual([]);
  });

  it('sorts and de-duplicates bars and keeps the last 90', () => {
    const bars = [...Array.from({ length: 100 }, (_, i) => bar(99 - i)), bar(50), bar(99)];
    const drawn = chartBars(bars);
    expect(drawn).toHaveLength(90);
    expect(drawn[0].time).toBe(t0 + 10 * DAY);
    expect(drawn.every((b, i) => i === 0 || b.time > drawn[i - 1].time)).toBe(true);
  });

  it('puts breaks on the nearest bar within three days and drops the rest', () => {
    const bars = [bar(0), bar(1), bar(10)];
    const markers = structureMarkers(
      {
        structureBreaks: [
          { type: 'CHoCH', direction: 'bearish', date: '2026-12-11T06:00:00Z' },
          { type: 'BOS', direction: 'bullish', date: '2026-12-02T20:00:00Z' },
          { type: 'BOS', direction: 'bullish', date: '2026-12-06T00:00:00Z' },
          { type: 'BOS', direction: 'bullish', date: 'not a date' },
        ],
      },
      bars,
    );
    expect(markers).toEqual([
      { time: t0 + DAY, text: 'BOS', position: 'belowBar', shape: 'arrowUp' },
      { time: t0 + 10 * DAY, text: 'CHoCH', position: 'aboveBar', shape: 'arrowDown' },
    ]);
  });
});
