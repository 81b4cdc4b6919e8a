// What the market-structure chart draws: the last 90 daily bars (sorted, one per time), at most 14
// price lines in a fixed order, and the structure breaks as markers on the nearest bar.
import { orderBars, type Bar } from '../../market';
import { list, num, rec, text } from './records';

export interface StructureLine {
  price: number;
  title: string;
  color: string;
  lineWidth: 1 | 2;
  style: 'solid' | 'dotted' | 'dashed';
  axisLabel: boolean;
}

export interface StructureMarker {
  time: number;
  text: 'BOS' | 'CHoCH';
  position: 'belowBar' | 'aboveBar';
  shape: 'arrowUp' | 'arrowDown';
}

export const MAX_LINES = 14;
export const CHART_BARS = 90;
const MARKER_REACH_S = 259_200;

const SESSION_DAY = 'rgba(212,168,71,0.6)';
const SESSION_WEEK = 'rgba(212,168,71,0.8)';

/** Seconds since the epoch of a date text; undefined when unreadable. */
function seconds(value: unknown): number | undefined {
  const ms = Date.parse(text(value) ?? '');
  return Number.isFinite(ms) ? Math.floor(ms / 1000) : undefined;
}

export function structureLines(record: unknown): StructureLine[] {
  const r = rec(record);
  if (!r) return [];
  const lines: StructureLine[] = [];
  const add = (price: unknown, line: Omit<StructureLine, 'price'>) => {
    const value = num(price);
    if (value !== undefined && value > 0) lines.push({ price: value, ...line });
  };
  const prev = rec(r.previousLevels) ?? {};
  add(prev.previousDayHigh, { title: 'PDH', color: SESSION_DAY, lineWidth: 1, style: 'dotted', axisLabel: true });
  add(prev.previousDayLow, { title: 'PDL', color: SESSION_DAY, lineWidth: 1, style: 'dotted', axisLabel: true });
  add(prev.previousWeekHigh, { title: 'PWH', color: SESSION_WEEK, lineWidth: 1, style: 'solid', axisLabel: true });
  add(prev.previousWeekLow, { title: 'PWL', color: SESSION_WEEK, lineWidth: 1, style: 'solid', axisLabel: true });
  const swings = (items: unknown, prefix: 'SH' | 'SL', major: string, minor: string) => {
    const all = list(items);
    for (const strength of ['major', 'minor'] as const) {
      for (const s of all.filter((x) => (x.strength === 'major') === (strength === 'major'))) {
        const price = num(s.price);
        add(price, {
          title: `${prefix} ${price?.toFixed(2) ?? ''}`,
          color: strength === 'major' ? major : minor,
          lineWidth: strength === 'major' ? 2 : 1,
          style: strength === 'major' ? 'dashed' : 'solid',
          axisLabel: strength === 'major',
        });
      }
    }
  };
  swings(r.swingHighs, 'SH', 'rgba(239,68,68,0.6)', 'rgba(239,68,68,0.35)');
  swings(r.swingLows, 'SL', 'rgba(34,197,94,0.6)', 'rgba(34,197,94,0.35)');
  for (const gap of list(r.fairValueGaps).filter((g) => g.filled !== true).slice(-3)) {
    const bullish = gap.type === 'bullish';
    add(gap.midpoint, { title: 'FVG', color: bullish ? 'rgba(34,197,94,0.35)' : 'rgba(239,68,68,0.35)', lineWidth: 1, style: 'dotted', axisLabel: false });
  }
  return lines.slice(0, MAX_LINES);
}

/** The bars the chart draws: sorted by time, one per time, the last 90. */
export const chartBars = (bars: readonly Bar[]): Bar[] => orderBars(bars).slice(-CHART_BARS);

/** A marker per structure break, on the bar nearest in time when that bar is within three days. */
export function structureMarkers(record: unknown, bars: readonly Bar[]): StructureMarker[] {
  const r = rec(record);
  if (!r || bars.length === 0) return [];
  const markers: StructureMarker[] = [];
  for (const b of list(r.structureBreaks)) {
    const at = seconds(b.date);
    if (at === undefined) continue;
    let nearest = bars[0];
    for (const bar of bars) if (Math.abs(bar.time - at) < Math.abs(nearest.time - at)) nearest = bar;
    if (Math.abs(nearest.time - at) > MARKER_REACH_S) continue;
    const bullish = b.direction === 'bullish';
    markers.push({ time: nearest.time, text: b.type === 'CHoCH' ? 'CHoCH' : 'BOS', position: bullish ? 'belowBar' : 'aboveBar', shape: bullish ? 'arrowUp' : 'arrowDown' });
  }
  // The chart library wants markers in time order.
  return markers.sort((a, b) => a.time - b.time);
}
