// A context menu at the pointer: kept inside the window, closed by a press outside, by Escape or
// after an entry ran. Destructive entries are red; disabled ones are dimmed and do nothing.
import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { menuPosition } from './menuPosition';
import { useDismiss } from './useDismiss';

export type ContextMenuEntry =
  | { label: string; onSelect(): void; danger?: boolean; disabled?: boolean; testId?: string }
  | 'separator';

export interface ContextMenuProps {
  x: number;
  y: number;
  entries: ContextMenuEntry[];
  onClose(): void;
}

export function ContextMenu({ x, y, entries, onClose }: ContextMenuProps) {
  const root = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: x, top: y });
  useDismiss(true, root, onClose);
  useLayoutEffect(() => {
    const box = root.current?.getBoundingClientRect();
    if (!box) return;
    setPlace(menuPosition({ x, y }, { width: box.width, height: box.height }, { width: window.innerWidth, height: window.innerHeight }));
  }, [x, y]);
  return createPortal(
    <div ref={root} className="ui-context-menu" role="menu" style={{ left: place.left, top: place.top }} data-testid="context-menu">
      {entries.map((entry, index) =>
        entry === 'separator' ? (
          <div key={`sep-${index}`} className="ui-context-menu__sep" role="separator" />
        ) : (
          <button
            key={`${index}-${entry.label}`}
            type="button"
            role="menuitem"
            className={`ui-context-menu__item${entry.danger ? ' ui-context-menu__item--danger' : ''}`}
            disabled={entry.disabled}
            data-testid={entry.testId}
            onClick={() => {
              if (entry.disabled) return;
              onClose();
              entry.onSelect();
            }}
          >
            {entry.label}
          </button>
        ),
      )}
    </div>,
    document.body,
  );
}
