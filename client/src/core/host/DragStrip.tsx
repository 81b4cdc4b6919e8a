import { currentBridge } from './commands';
import { onStripDoubleClick, onStripMouseDown } from './windowDrag';

/** The page's own 28-pixel title strip inside the host: drag moves the window, a double click maximises. */
export function DragStrip() {
  if (!currentBridge()) return null;
  return <div className="drag-strip" onMouseDown={onStripMouseDown} onDoubleClick={(e) => void onStripDoubleClick(e)} />;
}
