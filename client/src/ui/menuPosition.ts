// Where a context menu opened at the pointer goes: flipped left or up by its own size when it
// would leave the window, and never closer than 4 pixels to the top or left edge.
export const MENU_MARGIN = 4;

export function menuPosition(
  pointer: { x: number; y: number },
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const left = pointer.x + size.width > viewport.width ? pointer.x - size.width : pointer.x;
  const top = pointer.y + size.height > viewport.height ? pointer.y - size.height : pointer.y;
  return { left: Math.max(MENU_MARGIN, left), top: Math.max(MENU_MARGIN, top) };
}
