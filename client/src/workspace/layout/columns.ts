// The side columns of the frame: their sizes on desktop and touch devices, and the auto-collapse rule.

export type ColumnId = 'sidebar' | 'chat' | 'activityRail';
export const COLUMN_IDS: readonly ColumnId[] = ['sidebar', 'chat', 'activityRail'];

export interface ColumnSpec {
  width: number;
  min: number;
  max: number;
}

export const DESKTOP_COLUMNS: Record<ColumnId, ColumnSpec> = {
  sidebar: { width: 240, min: 180, max: 480 },
  chat: { width: 300, min: 280, max: 600 },
  activityRail: { width: 260, min: 200, max: 420 },
};

export const TOUCH_COLUMNS: Record<ColumnId, ColumnSpec> = {
  sidebar: { width: 200, min: 160, max: 300 },
  chat: { width: 260, min: 220, max: 400 },
  activityRail: { width: 200, min: 160, max: 320 },
};

export function clampWidth(width: number, spec: ColumnSpec): number {
  if (!Number.isFinite(width)) return spec.width;
  return Math.min(spec.max, Math.max(spec.min, Math.round(width)));
}

/** A stored width text: the number when it is one, else the column's default. */
export function storedWidth(text: string | null, spec: ColumnSpec): number {
  if (text === null || text.trim() === '') return spec.width;
  const value = Number(text);
  return Number.isFinite(value) ? clampWidth(value, spec) : spec.width;
}

export interface ColumnFlags {
  collapsed: boolean;
  manuallyOpened: boolean;
}

/**
 * The columns to collapse for a window width. Narrow windows close every column the user did not
 * open by hand; middle widths close only the chat. Nothing is ever opened here.
 */
export function columnsToCollapse(width: number, columns: Record<ColumnId, ColumnFlags>, touch: boolean): ColumnId[] {
  const narrow = touch ? 1200 : 900;
  const middle = touch ? 1400 : 1200;
  const closable = (id: ColumnId) => !columns[id].collapsed && !columns[id].manuallyOpened;
  if (width < narrow) return COLUMN_IDS.filter(closable);
  if (width < middle) return closable('chat') ? ['chat'] : [];
  return [];
}
