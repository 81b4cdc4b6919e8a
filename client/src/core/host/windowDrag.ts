// The page's drawn title strips stand in for the window's title bar inside the host. A press only becomes a
// window move once the pointer travels a few pixels, as with a native title bar: a move begun at once would
// hand the pointer to the window manager and swallow the second click of a double click.
import type { MouseEvent } from 'react';
import { currentBridge, invoke } from './commands';

export const DRAG_THRESHOLD_PX = 4;

/** True once a pointer pressed at `start` has travelled far enough to move the window. */
export function passedDragThreshold(start: { x: number; y: number }, now: { x: number; y: number }): boolean {
  return Math.abs(now.x - start.x) >= DRAG_THRESHOLD_PX || Math.abs(now.y - start.y) >= DRAG_THRESHOLD_PX;
}

/** Press on the strip itself (its buttons keep their clicks): watch the pointer until it moves or lets go. */
export function onStripMouseDown(event: MouseEvent<HTMLElement>): void {
  if (!currentBridge() || event.button !== 0 || event.target !== event.currentTarget || event.detail > 1) return;
  const start = { x: event.screenX, y: event.screenY };
  const stop = () => {
    window.removeEventListener('mousemove', onMove);
    window.removeEventListener('mouseup', stop);
  };
  const onMove = (move: globalThis.MouseEvent) => {
    if ((move.buttons & 1) === 0) return stop();
    if (!passedDragThreshold(start, { x: move.screenX, y: move.screenY })) return;
    stop();
    void invoke('plugin:window|start_dragging').catch(() => undefined);
  };
  window.addEventListener('mousemove', onMove);
  window.addEventListener('mouseup', stop);
}

/** A double click on the strip maximises the window, or restores it when it is maximised. */
export async function onStripDoubleClick(event: MouseEvent<HTMLElement>): Promise<void> {
  if (!currentBridge() || event.target !== event.currentTarget) return;
  try {
    const maximized = await invoke<boolean>('plugin:window|is_maximized');
    await invoke(maximized ? 'plugin:window|unmaximize' : 'plugin:window|maximize');
  } catch {
    // The window keeps its size.
  }
}
