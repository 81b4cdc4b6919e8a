import { describe, expect, it } from 'vitest';
import { exchangeBadge } from './exchangeBadge';
import { overnightMovers, moverPrice } from './overnight';
import { changeOverDays, perfKey } from './performance';
import { clickSelect, EMPTY_SELECTION } from './selection';
import type { WatchAsset } from './types';

const DAY = 86_400;
const bar = (day: number, open: number, close: number) => ({ time: day * DAY, open, high: close, low: open, close });

describe('performance over N days', () => {
  it.each([
    ['fewer than two bars', [bar(0, 10, 11)], 5, null],
    ['from the first open at or after the cutoff', [bar(0, 50, 50), bar(5, 100, 100), bar(10, 100, 110)], 5, 10],
    ['from the first bar when all are after the cutoff', [bar(8, 100, 100), bar(10, 100, 90)], 30, -10],
    ['a base of 0 shows none', [bar(9, 0, 5), bar(10, 5, 6)], 5, null],
    ['bars out of order are sorted first', [bar(10, 100, 120), bar(6, 100, 100)], 5, 20],
  ])('%s', (_name, bars, days, expected) => {
    expect(changeOverDays(bars, days)).toBe(expected);
  });

  it('keys a set of symbols whatever their order', () => {
    expect(perfKey(['MSFT', 'AAPL'])).toBe(perfKey(['AAPL', 'MSFT']));
  });
});

describe('overnight movers', () => {
  const a = (symbol: string, changePercent?: number): WatchAsset => ({ symbol, name: symbol, type: 'STOCK', changePercent, price: 0.5 });
  it('orders winners and losers, ties by symbol, at most five each, ignoring flat and unknown', () => {
    const list = [a('B', 2), a('A', 2), a('C', 5), a('D', -1), a('E', -3), a('F', 0), a('G'), a('H', NaN), ...['P', 'Q', 'R', 'S'].map((s) => a(s, 1))];
    const { winners, losers } = overnightMovers(list);
    expect(winners.map((w) => w.symbol)).toEqual(['C', 'A', 'B', 'P', 'Q']);
    expect(losers.map((l) => l.symbol)).toEqual(['E', 'D']);
    expect([moverPrice(0.5), moverPrice(12.345), moverPrice(undefined)]).toEqual(['0.5000', '12.35', '--']);
  });
});

describe('selection', () => {
  const order = ['A', 'B', 'C', 'D'];
  it('selects one row on Shift without an earlier click, then extends over the visible order', () => {
    const first = clickSelect(EMPTY_SELECTION, 'B', 'range', order);
    expect([...first.selected]).toEqual(['B']);
    const range = clickSelect(first, 'D', 'range', order);
    expect([...range.selected]).toEqual(['B', 'C', 'D']);
    const back = clickSelect(range, 'A', 'range', order);
    expect([...back.selected]).toEqual(['A', 'B', 'C', 'D']);
  });

  it('toggles one row with Command/Control and makes it the anchor', () => {
    const one = clickSelect(EMPTY_SELECTION, 'C', 'toggle', order);
    const two = clickSelect(one, 'A', 'toggle', order);
    expect([...two.selected].sort()).toEqual(['A', 'C']);
    expect([...clickSelect(two, 'C', 'toggle', order).selected]).toEqual(['A']);
  });
});

describe('exchange badges', () => {
  it.each([
    ['TO', 'TSX'],
    ['us', 'NYSE'],
    ['L', 'LSE'],
    ['KQ', 'KOSDAQ'],
    ['ZZZ', 'ZZZ'],
  ])('%s → %s', (code, badge) => {
    expect(exchangeBadge(code)).toBe(badge);
  });
});
