import type { MouseEvent } from 'react';
import { currentBridge, invoke } from './commands';

/** The page's own 28-pixel title strip inside the host: drag moves the window, a double click maximises. */
export function DragStrip() {
  if (!currentBridge()) return null;
  const onMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || event.target !== event.currentTarget || event.detail > 1) return;
    void invoke('plugin:window|start_dragging').catch(() => undefined);
  };
  const onDoubleClick = async (event: MouseEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    try {
      const maximized = await invoke<boolean>('plugin:window|is_maximized');
      await invoke(maximized ? 'plugin:window|unmaximize' : 'plugin:window|maximize');
    } catch {
      // The window keeps its size.
    }
  };
  return <div className="drag-strip" onMouseDown={onMouseDown} onDoubleClick={(e) => void onDoubleClick(e)} />;
}
