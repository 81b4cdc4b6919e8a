// The 5-pixel handle between two columns. Dragging it (mouse, pen or touch) changes the column's
// width within its bounds; the arrow keys do the same in 16-pixel steps.
import { useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { createPortal } from 'react-dom';
import { fill, pick, platformFlags, useLanguage } from '../../core';
import type { ColumnId } from '../layout/columns';
import { COLUMN_SPECS, useLayoutStore, widthSetter } from '../layout/useLayoutStore';
import { FRAME_TEXT } from './texts';

const WIDTH_FIELD = { sidebar: 'sidebarWidth', chat: 'chatWidth', activityRail: 'activityRailWidth' } as const;
const KEY_STEP = 16;

export function ResizeHandle({ column, label }: { column: ColumnId; label: string }) {
  const language = useLanguage();
  const width = useLayoutStore((s) => s[WIDTH_FIELD[column]]);
  const [dragging, setDragging] = useState(false);
  const start = useRef({ x: 0, width: 0 });
  // The sidebar sits left of its handle; the chat and the rail sit right of theirs.
  const direction = column === 'sidebar' ? 1 : -1;
  const spec = COLUMN_SPECS[column];

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    start.current = { x: event.clientX, width };
    event.currentTarget.setPointerCapture(event.pointerId);
    setDragging(true);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (!dragging) return;
    widthSetter[column](start.current.width + direction * (event.clientX - start.current.x));
  };
  const stop = (event: PointerEvent<HTMLDivElement>) => {
    if (!dragging) return;
    if (event.currentTarget.hasPointerCapture(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    setDragging(false);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    event.preventDefault();
    const sign = event.key === 'ArrowRight' ? 1 : -1;
    widthSetter[column](width + sign * direction * KEY_STEP);
  };

  return (
    <>
      <div
        className={`wsf-handle${platformFlags.isTouch ? ' wsf-handle--touch' : ''}${dragging ? ' wsf-handle--on' : ''}`}
        role="separator"
        aria-orientation="vertical"
        aria-label={fill(pick(FRAME_TEXT.resizeColumn, language), { column: label })}
        aria-valuenow={width}
        aria-valuemin={spec.min}
        aria-valuemax={spec.max}
        tabIndex={0}
        data-testid={`resize-${column}`}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={stop}
        onPointerCancel={stop}
        onKeyDown={onKeyDown}
      />
      {/* While resizing, a layer over the window keeps the panels beneath from taking the pointer. */}
      {dragging && createPortal(<div className="wsf-resize-layer" />, document.body)}
    </>
  );
}
