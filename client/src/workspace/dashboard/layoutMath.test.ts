import { describe, expect, it } from 'vitest';
import { boardWidgets, chooseLayoutSet, shownPins } from './board';
import {
  compactLayout,
  deriveLayoutSet,
  hideInSet,
  mergeLayoutSet,
  readLayoutSet,
  sameLayout,
  showInSet,
  visibleIds,
  widthClassFor,
} from './layoutMath';
import type { LayoutItem, WidgetBox } from './layoutTypes';
import { isWidgetNew } from './newBadge';
import { catalogueBox, WIDGET_CATALOGUE } from './widgetRegistry';

const box = (id: string, x: number, y: number, w: number, h: number, minW = 1, minH = 1): WidgetBox => ({ id, x, y, w, h, minW, minH });
const at = (list: LayoutItem[]) => Object.fromEntries(list.map((i) => [i.i, [i.x, i.y, i.w, i.h]]));

describe('compaction', () => {
  it.each([
    [
      'an overlapping item moves below the one it hits',
      [
        { i: 'a', x: 0, y: 0, w: 4, h: 6 },
        { i: 'b', x: 2, y: 3, w: 4, h: 2 },
      ],
      { a: [0, 0, 4, 6], b: [2, 6, 4, 2] },
    ],
    [
      'gaps stay: nothing floats up',
      [
        { i: 'a', x: 0, y: 10, w: 4, h: 2 },
        { i: 'b', x: 4, y: 0, w: 4, h: 2 },
      ],
      { a: [0, 10, 4, 2], b: [4, 0, 4, 2] },
    ],
    [
      'the check starts over after each move',
      [
        { i: 'a', x: 0, y: 0, w: 4, h: 2 },
        { i: 'b', x: 4, y: 0, w: 4, h: 4 },
        { i: 'c', x: 2, y: 1, w: 4, h: 1 },
      ],
      { a: [0, 0, 4, 2], b: [4, 0, 4, 4], c: [2, 4, 4, 1] },
    ],
    [
      'reading order decides who moves',
      [
        { i: 'late', x: 0, y: 2, w: 6, h: 3 },
        { i: 'early', x: 3, y: 1, w: 6, h: 2 },
      ],
      { early: [3, 1, 6, 2], late: [0, 3, 6, 3] },
    ],
    [
      'items that only touch do not collide',
      [
        { i: 'a', x: 0, y: 0, w: 6, h: 2 },
        { i: 'b', x: 6, y: 0, w: 6, h: 2 },
        { i: 'c', x: 0, y: 2, w: 12, h: 1 },
      ],
      { a: [0, 0, 6, 2], b: [6, 0, 6, 2], c: [0, 2, 12, 1] },
    ],
  ])('%s', (_, layout, expected) => {
    expect(at(compactLayout(layout))).toEqual(expected);
  });

  it('moves the later of the two catalogue boxes that overlap, sectors, below global markets', () => {
    const compacted = at(compactLayout(deriveLayoutSet(WIDGET_CATALOGUE.map(catalogueBox)).lg));
    expect(compacted['global-markets']).toEqual([0, 19, 4, 6]);
    expect(compacted.sectors).toEqual([0, 25, 5, 6]);
  });
});

describe('default layout set', () => {
  const widgets = [box('wide', 0, 0, 12, 4, 6, 5), box('a', 0, 4, 4, 6, 2, 3), box('b', 4, 4, 4, 3, 2, 5), box('c', 8, 4, 4, 2), box('full', 0, 9, 10, 3)];
  const set = deriveLayoutSet(widgets);

  it('keeps the 12-column boxes', () => {
    expect(set.lg[1]).toEqual({ i: 'a', x: 0, y: 4, w: 4, h: 6, minW: 2, minH: 3 });
  });

  it('puts two half-width widgets per md row, full-width ones alone, each at least its minimum height', () => {
    expect(at(set.md)).toEqual({
      wide: [0, 0, 10, 5],
      a: [0, 5, 5, 6],
      b: [5, 5, 5, 5],
      c: [0, 11, 5, 2],
      full: [0, 13, 10, 3],
    });
    expect(set.md[0]).toMatchObject({ minW: 6, minH: 5 });
  });

  it('stacks everything for sm without a minimum width', () => {
    expect(at(set.sm)).toEqual({ wide: [0, 0, 6, 5], a: [0, 5, 6, 6], b: [0, 11, 6, 5], c: [0, 16, 6, 2], full: [0, 18, 6, 3] });
    expect(set.sm[0]).toEqual({ i: 'wide', x: 0, y: 0, w: 6, h: 5, minH: 5 });
  });
});

describe('merge with the widget list', () => {
  const widgets = [box('a', 0, 0, 6, 4), box('b', 6, 0, 6, 4), box('oi-change', 6, 106, 6, 7, 3, 6)];
  const stored = { lg: [{ i: 'a', x: 0, y: 0, w: 6, h: 10 }], md: [{ i: 'a', x: 0, y: 2, w: 5, h: 4 }], sm: [] };

  it('appends each missing widget at the bottom of every list, x as in its default box', () => {
    // The k-th missing widget goes k of its own heights below the bottom; the grid's collision rule
    // separates any that then overlap.
    const merged = mergeLayoutSet(stored, widgets);
    expect(at(merged.lg)).toEqual({ a: [0, 0, 6, 10], b: [6, 10, 6, 4], 'oi-change': [6, 17, 6, 7] });
    expect(at(merged.md)).toEqual({ a: [0, 2, 5, 4], b: [5, 6, 5, 4], 'oi-change': [0, 13, 5, 7] });
    expect(at(merged.sm)).toEqual({ a: [0, 0, 6, 4], b: [0, 4, 6, 4], 'oi-change': [0, 14, 6, 7] });
  });

  it('leaves hidden widgets out and remembers them', () => {
    const merged = mergeLayoutSet({ ...stored, hidden: ['b'] }, widgets);
    expect(visibleIds(merged)).toEqual(['a', 'oi-change']);
    expect(merged.hidden).toEqual(['b']);
  });

  it('keeps a list that lacks nothing exactly as stored', () => {
    const full = deriveLayoutSet(widgets);
    expect(mergeLayoutSet(full, widgets)).toEqual(full);
  });
});

describe('hide and show', () => {
  const widgets = [box('a', 0, 0, 6, 4), box('b', 6, 0, 6, 4), box('c', 0, 4, 12, 3)];
  const shown = deriveLayoutSet(widgets);

  it('a hidden widget stays hidden through the next merge', () => {
    const hidden = hideInSet(shown, 'b');
    expect(visibleIds(hidden)).toEqual(['a', 'c']);
    expect(visibleIds(mergeLayoutSet(JSON.parse(JSON.stringify(hidden)), widgets))).toEqual(['a', 'c']);
  });

  it('showing it again puts it at the bottom, not at its old place', () => {
    const back = showInSet(hideInSet(shown, 'b'), widgets[1]);
    expect(back.hidden).toBeUndefined();
    expect(at(back.lg).b).toEqual([6, 7, 6, 4]);
    expect(at(back.sm).b).toEqual([0, 11, 6, 4]);
  });

  it('showing a widget that is in every list changes nothing', () => {
    expect(showInSet(shown, widgets[0])).toBe(shown);
  });

  it('a board with every widget hidden starts again from the defaults', () => {
    const allHidden = widgets.reduce((set, w) => hideInSet(set, w.id), shown);
    expect(chooseLayoutSet(allHidden, widgets)).toEqual(deriveLayoutSet(widgets));
  });
});

describe('reading and comparing', () => {
  it.each([
    [null, null],
    ['text', null],
    [[1, 2], null],
    [{ lg: [{ i: 'a', x: 0, y: 0, w: 2, h: 2, moved: true }, { i: 3 }, { i: 'b', x: '1' }] }, { lg: [{ i: 'a', x: 0, y: 0, w: 2, h: 2 }] }],
    [{ md: [], hidden: ['x', 7] }, { md: [], hidden: ['x'] }],
  ])('%j reads as %j', (value, expected) => {
    expect(readLayoutSet(value)).toEqual(expected);
  });

  it('compares on position, size and minimum size only', () => {
    const a = [{ i: 'a', x: 0, y: 0, w: 2, h: 2, minW: 1 }];
    expect(sameLayout(a, [{ ...a[0], static: false } as LayoutItem])).toBe(true);
    expect(sameLayout(a, [{ ...a[0], minW: 2 }])).toBe(false);
    expect(sameLayout(a, [])).toBe(false);
  });

  it.each([
    [1200, 'lg'],
    [840, 'lg'],
    [839, 'md'],
    [700, 'md'],
    [600, 'md'],
    [599, 'sm'],
  ])('%d px is %s', (width, cls) => {
    expect(widthClassFor(width)).toBe(cls);
  });
});

describe('pins on the board', () => {
  const pins = [
    { id: 'p1', title: 'One' },
    { id: 'p2', title: 'Two' },
    { id: 'p3', title: 'Three' },
  ];

  it.each([
    [undefined, ['p1', 'p2', 'p3']],
    [[], []],
    [['p3', 'gone'], ['p3']],
  ])('a workspace naming %j shows %j', (ids, shown) => {
    expect(shownPins(pins, ids).map((p) => p.id)).toEqual(shown);
  });

  it('places the n-th pin two to a row under the catalogue', () => {
    const boxes = boardWidgets(pins).slice(-3).map((w) => w.box);
    expect(boxes.map((b) => [b.id, b.x, b.y, b.w, b.h, b.minW, b.minH])).toEqual([
      ['pin:p1', 0, 113, 6, 7, 3, 5],
      ['pin:p2', 6, 113, 6, 7, 3, 5],
      ['pin:p3', 0, 120, 6, 7, 3, 5],
    ]);
  });
});

describe('NEW badge', () => {
  const day = (iso: string) => Date.parse(iso);
  it.each([
    ['2026-05-21', '', day('2026-05-22T10:00:00Z'), true],
    ['2026-05-21', '', day('2026-06-04T00:00:00Z'), true],
    ['2026-05-21', '', day('2026-06-04T00:00:01Z'), false],
    ['2026-05-21', '2026-05-21', day('2026-05-22T00:00:00Z'), false],
    ['2026-05-21', '2026-05-14', day('2026-05-22T00:00:00Z'), true],
    [undefined, '', day('2026-05-22T00:00:00Z'), false],
  ])('shipped %s, seen %s', (shippedIn, seen, now, isNew) => {
    expect(isWidgetNew(shippedIn, seen, now)).toBe(isNew);
  });
});
