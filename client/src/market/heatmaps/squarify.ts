// Squarified treemap: rectangles whose areas follow the values, laid out row by row so that each
// row keeps its worst aspect ratio as low as possible. Pure arithmetic, recomputed only when the
// data or the measured size changes.

export interface TreemapItem {
  id: string;
  value: number;
}

export interface TreemapRect {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  value: number;
}

const MIN_SIDE_PX = 0.5;

interface Scaled {
  id: string;
  value: number;
  area: number;
}

/** The worst aspect ratio of a row of areas laid along a side of the given length. */
function worst(areas: readonly number[], side: number): number {
  if (!areas.length) return 0;
  const sum = areas.reduce((a, b) => a + b, 0);
  const s = sum === 0 ? Infinity : sum;
  const largest = Math.max(...areas);
  const smallest = Math.min(...areas);
  if (smallest === 0) return Infinity;
  const side2 = side * side;
  return Math.max((side2 * largest) / (s * s), (s * s) / (side2 * smallest));
}

export function squarify(items: readonly TreemapItem[], width: number, height: number): TreemapRect[] {
  if (!items.length || !(width > 0) || !(height > 0)) return [];
  const values = items.map((item) => (Number.isFinite(item.value) && item.value > 0 ? item.value : 0));
  const total = values.reduce((a, b) => a + b, 0);

  if (total === 0) {
    const columns = Math.ceil(Math.sqrt(items.length));
    const rows = Math.ceil(items.length / columns);
    const w = width / columns;
    const h = height / rows;
    return items.map((item, k) => ({ id: item.id, x: (k % columns) * w, y: Math.floor(k / columns) * h, w, h, value: 0 }));
  }

  // A stable sort: equal values keep their given order.
  const scaled: Scaled[] = items
    .map((item, k) => ({ id: item.id, value: values[k], area: (values[k] * width * height) / total, k }))
    .sort((a, b) => b.value - a.value || a.k - b.k);

  const out: TreemapRect[] = [];
  let x = 0;
  let y = 0;
  let w = width;
  let h = height;
  let row: Scaled[] = [];

  const place = () => {
    const sum = row.reduce((a, r) => a + r.area, 0);
    if (sum <= 0) return;
    if (w >= h) {
      const columnWidth = sum / h;
      let cy = y;
      for (const r of row) {
        const rh = r.area / columnWidth;
        out.push({ id: r.id, x, y: cy, w: columnWidth, h: rh, value: r.value });
        cy += rh;
      }
      x += columnWidth;
      w -= columnWidth;
    } else {
      const bandHeight = sum / w;
      let cx = x;
      for (const r of row) {
        const rw = r.area / bandHeight;
        out.push({ id: r.id, x: cx, y, w: rw, h: bandHeight, value: r.value });
        cx += rw;
      }
      y += bandHeight;
      h -= bandHeight;
    }
  };

  let i = 0;
  while (i < scaled.length) {
    const item = scaled[i];
    const side = Math.min(w, h);
    const areas = row.map((r) => r.area);
    if (!row.length || worst([...areas, item.area], side) <= worst(areas, side)) {
      row.push(item);
      i += 1;
    } else {
      place();
      row = [];
    }
  }
  place();
  return out.filter((r) => r.w > MIN_SIDE_PX && r.h > MIN_SIDE_PX);
}
