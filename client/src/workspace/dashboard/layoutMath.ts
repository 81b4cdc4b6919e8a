// Pure arithmetic of the dashboard grid: default layouts per width class, the collision rule,
// merging a stored layout with the current widgets, and the hide and show edits.
import { WIDTH_CLASSES, type LayoutItem, type LayoutSet, type WidgetBox, type WidthClass } from './layoutTypes';

/** The default layout set of a widget list: the 12-column boxes, two columns for md, one stack for sm. */
export function deriveLayoutSet(widgets: readonly WidgetBox[]): LayoutSet {
  const lg = widgets.map((b) => ({ i: b.id, x: b.x, y: b.y, w: b.w, h: b.h, minW: b.minW, minH: b.minH }));

  const md: LayoutItem[] = [];
  let y = 0;
  let slot = 0;
  let rowHeight = 0;
  const closeRow = () => {
    y += rowHeight;
    slot = 0;
    rowHeight = 0;
  };
  for (const b of widgets) {
    const m = Math.max(b.h, b.minH, 0);
    if (b.w >= 10) {
      if (slot === 1) closeRow();
      md.push({ i: b.id, x: 0, y, w: 10, h: m, minW: b.minW, minH: b.minH });
      y += m;
    } else {
      md.push({ i: b.id, x: 5 * slot, y, w: 5, h: m, minW: b.minW, minH: b.minH });
      rowHeight = Math.max(rowHeight, m);
      if (slot === 1) closeRow();
      else slot = 1;
    }
  }

  const sm: LayoutItem[] = [];
  let stack = 0;
  for (const b of widgets) {
    const m = Math.max(b.h, b.minH, 0);
    sm.push({ i: b.id, x: 0, y: stack, w: 6, h: m, minH: b.minH });
    stack += m;
  }
  return { lg, md, sm };
}

const overlaps = (a: LayoutItem, b: LayoutItem) =>
  a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

/**
 * The grid's collision rule. Items are placed in reading order; one that overlaps a placed item
 * moves to just below it, and the check starts over. Nothing floats up, so gaps stay.
 */
export function compactLayout(layout: readonly LayoutItem[]): LayoutItem[] {
  const order = layout.map((item, index) => ({ item, index }));
  order.sort((a, b) => a.item.y - b.item.y || a.item.x - b.item.x || a.index - b.index);
  const placed: LayoutItem[] = [];
  for (const { item } of order) {
    const moving = { ...item };
    let blocker = placed.find((p) => overlaps(moving, p));
    while (blocker) {
      moving.y = blocker.y + blocker.h;
      blocker = placed.find((p) => overlaps(moving, p));
    }
    placed.push(moving);
  }
  return placed;
}

const bottomOf = (list: readonly LayoutItem[]) => list.reduce((max, item) => Math.max(max, item.y + item.h), 0);

/**
 * Appends the widgets a stored set lacks, each at the bottom of every class list in its default
 * box of that class. Hidden widgets stay out. `defaults` is the default set of `widgets`.
 */
export function mergeLayoutSet(
  stored: Partial<LayoutSet> | null | undefined,
  widgets: readonly WidgetBox[],
  defaults: LayoutSet = deriveLayoutSet(widgets),
): LayoutSet {
  const hidden = new Set(stored?.hidden ?? []);
  const merged: LayoutSet = { lg: [], md: [], sm: [] };
  for (const cls of WIDTH_CLASSES) {
    const list = Array.isArray(stored?.[cls]) ? [...(stored![cls] as LayoutItem[])] : [];
    const present = new Set(list.map((item) => item.i));
    const missing = widgets.filter((w) => !present.has(w.id) && !hidden.has(w.id));
    if (missing.length > 0) {
      const bottom = bottomOf(list);
      missing.forEach((widget, k) => {
        const box = defaults[cls].find((item) => item.i === widget.id);
        if (!box) return;
        list.push({ ...box, y: bottom + k * (box.h || 6) });
      });
    }
    merged[cls] = list;
  }
  if (hidden.size > 0) merged.hidden = [...hidden];
  return merged;
}

/** The ids on the board: the lg list, or the first of md and sm that the set has. */
export function visibleIds(set: Partial<LayoutSet>): string[] {
  const list = set.lg ?? set.md ?? set.sm ?? [];
  return list.map((item) => item.i);
}

/** The width class of a measured grid width. */
export function widthClassFor(width: number): WidthClass {
  if (width >= 840) return 'lg';
  if (width >= 600) return 'md';
  return 'sm';
}

const FIELDS = ['i', 'x', 'y', 'w', 'h', 'minW', 'minH'] as const;

/** Item-by-item equality on the fields the board keeps; extra keys of the grid component are ignored. */
export function sameLayout(a: readonly LayoutItem[], b: readonly LayoutItem[]): boolean {
  if (a.length !== b.length) return false;
  return a.every((item, index) => FIELDS.every((field) => item[field] === b[index][field]));
}

/** Only the fields the board keeps, so that storage does not collect the grid component's own keys. */
export function cleanItem(item: LayoutItem): LayoutItem {
  const clean: LayoutItem = { i: item.i, x: item.x, y: item.y, w: item.w, h: item.h };
  if (item.minW !== undefined) clean.minW = item.minW;
  if (item.minH !== undefined) clean.minH = item.minH;
  return clean;
}

/** Takes a widget off every list and remembers it as hidden. */
export function hideInSet(set: LayoutSet, id: string): LayoutSet {
  const hidden = new Set(set.hidden ?? []);
  hidden.add(id);
  return {
    lg: set.lg.filter((item) => item.i !== id),
    md: set.md.filter((item) => item.i !== id),
    sm: set.sm.filter((item) => item.i !== id),
    hidden: [...hidden],
  };
}

/** Puts a widget back at the bottom of each list that lacks it; unchanged when every list has it. */
export function showInSet(set: LayoutSet, widget: WidgetBox): LayoutSet {
  const hidden = (set.hidden ?? []).filter((id) => id !== widget.id);
  const inAll = WIDTH_CLASSES.every((cls) => set[cls].some((item) => item.i === widget.id));
  if (inAll) return hidden.length === (set.hidden ?? []).length ? set : withHidden(set, hidden);
  return mergeLayoutSet(withHidden(set, hidden), [widget]);
}

function withHidden(set: LayoutSet, hidden: string[]): LayoutSet {
  const next: LayoutSet = { lg: set.lg, md: set.md, sm: set.sm };
  if (hidden.length > 0) next.hidden = hidden;
  return next;
}

const isItem = (value: unknown): value is LayoutItem => {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.i === 'string' &&
    [v.x, v.y, v.w, v.h].every((n) => typeof n === 'number' && Number.isFinite(n)) &&
    (v.minW === undefined || typeof v.minW === 'number') &&
    (v.minH === undefined || typeof v.minH === 'number')
  );
};

/** A stored value read as a layout set; anything that is not an object gives null. Bad items are dropped. */
export function readLayoutSet(value: unknown): Partial<LayoutSet> | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  const result: Partial<LayoutSet> = {};
  for (const cls of WIDTH_CLASSES) {
    // A class missing from the stored set stays absent; the merge fills it.
    if (Array.isArray(v[cls])) result[cls] = (v[cls] as unknown[]).filter(isItem).map(cleanItem);
  }
  if (Array.isArray(v.hidden)) {
    const hidden = (v.hidden as unknown[]).filter((id): id is string => typeof id === 'string');
    if (hidden.length > 0) result.hidden = hidden;
  }
  return result;
}
