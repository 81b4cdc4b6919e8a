import { describe, expect, it } from 'vitest';
import { changeColor, NEUTRAL, textColorOn } from './changeColor';
import { squarify } from './squarify';

const round = (rects: ReturnType<typeof squarify>) =>
  rects.map((r) => [r.id, +r.x.toFixed(3), +r.y.toFixed(3), +r.w.toFixed(3), +r.h.toFixed(3)]);

describe('squarify', () => {
  it('lays out 6, 6, 4, 3, 2, 2, 1 in 6 × 4 as the classic example', () => {
    const items = [6, 6, 4, 3, 2, 2, 1].map((value, k) => ({ id: `i${k}`, value }));
    expect(round(squarify(items, 6, 4))).toEqual([
      ['i0', 0, 0, 3, 2],
      ['i1', 0, 2, 3, 2],
      ['i2', 3, 0, 1.714, 2.333],
      ['i3', 4.714, 0, 1.286, 2.333],
      ['i4', 3, 2.333, 1.2, 1.667],
      ['i5', 4.2, 2.333, 1.2, 1.667],
      ['i6', 5.4, 2.333, 0.6, 1.667],
    ]);
  });

  it('puts all-zero items on an even grid in their order', () => {
    expect(round(squarify(['a', 'b', 'c'].map((id) => ({ id, value: 0 })), 300, 200))).toEqual([
      ['a', 0, 0, 150, 100],
      ['b', 150, 0, 150, 100],
      ['c', 0, 100, 150, 100],
    ]);
  });

  it.each([
    ['a zero item gets no rectangle', [10, 0, 5], 300, 200, [['i0', 0, 0, 200, 200], ['i2', 200, 0, 100, 200]]],
    ['negative and NaN values count as zero', [NaN, -4, 2], 100, 100, [['i2', 0, 0, 100, 100]]],
    ['a tiny item under half a pixel is dropped', [1_000_000, 1], 100, 100, [['i0', 0, 0, 100, 100]]],
    ['nothing to lay out in a zero-sized area', [1, 2], 0, 100, []],
  ])('%s', (_name, values, w, h, expected) => {
    const rects = squarify((values as number[]).map((value, k) => ({ id: `i${k}`, value })), w as number, h as number);
    expect(round(rects)).toEqual(expected);
  });

  it('fills the area with thousands of tiles without overlap at the edges', () => {
    const items = Array.from({ length: 3000 }, (_, k) => ({ id: String(k), value: 1 + (k % 97) }));
    const rects = squarify(items, 1200, 800);
    const area = rects.reduce((a, r) => a + r.w * r.h, 0);
    expect(area).toBeCloseTo(1200 * 800, -2);
    expect(Math.max(...rects.map((r) => r.x + r.w))).toBeLessThanOrEqual(1200.0001);
  });
});

describe('changeColor', () => {
  it.each([
    [0.04, NEUTRAL],
    [-0.05, NEUTRAL],
    [3, { r: 22, g: 163, b: 74 }],
    [10, { r: 22, g: 163, b: 74 }],
    [-1.5, { r: 236, g: 102, b: 102 }],
    [0.06, { r: 132, g: 237, b: 170 }],
    [-3, { r: 220, g: 38, b: 38 }],
    [NaN, NEUTRAL],
  ])('%d → %j', (percent, colour) => expect(changeColor(percent)).toEqual(colour));

  it.each([
    [NEUTRAL, '#ffffff'],
    [{ r: 134, g: 239, b: 172 }, '#0f172a'],
    [{ r: 22, g: 163, b: 74 }, '#ffffff'],
  ] as const)('text on %j is %s', (fill, text) => expect(textColorOn(fill)).toBe(text));
});
