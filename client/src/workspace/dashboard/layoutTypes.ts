// The dashboard grid's layout records, shared by the grid, the workspaces and the templates.

export interface LayoutItem {
  i: string;
  x: number;
  y: number;
  w: number;
  h: number;
  minW?: number;
  minH?: number;
}

export type WidthClass = 'lg' | 'md' | 'sm';
export const WIDTH_CLASSES: readonly WidthClass[] = ['lg', 'md', 'sm'];

/**
 * Layouts per width class. `hidden` lists the widgets the user took off the board, so that the
 * merge with the catalogue does not bring them back; readers that do not know it ignore it.
 */
export interface LayoutSet {
  lg: LayoutItem[];
  md: LayoutItem[];
  sm: LayoutItem[];
  hidden?: string[];
}

/** A widget's place on the 12-column board with its minimum size. */
export interface WidgetBox {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
  minW: number;
  minH: number;
}

export const COLUMNS: Record<WidthClass, number> = { lg: 12, md: 10, sm: 6 };
export const ROW_HEIGHT = 28;
