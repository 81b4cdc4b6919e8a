// Where a tour card goes: beside its anchor on the asked side, or centred when the anchor is
// missing or has no size; always inside the window with a small margin.
import type { Placement } from './tours';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

const GAP = 12;
const MARGIN = 8;

const clamp = (value: number, min: number, max: number) => Math.max(min, Math.min(value, Math.max(min, max)));

export function cardPosition(
  anchor: Box | null,
  placement: Placement,
  card: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number; centred: boolean } {
  if (!anchor || anchor.width <= 0 || anchor.height <= 0 || placement === 'center') {
    return {
      left: Math.max(MARGIN, (viewport.width - card.width) / 2),
      top: Math.max(MARGIN, (viewport.height - card.height) / 2),
      centred: true,
    };
  }
  let left: number;
  let top: number;
  if (placement === 'right') {
    left = anchor.left + anchor.width + GAP;
    // No room on the right: the left side instead.
    if (left + card.width > viewport.width - MARGIN) left = anchor.left - GAP - card.width;
    top = anchor.top;
  } else if (placement === 'top') {
    left = anchor.left;
    top = anchor.top - GAP - card.height;
    if (top < MARGIN) top = anchor.top + anchor.height + GAP;
  } else {
    left = anchor.left;
    top = anchor.top + anchor.height + GAP;
    if (top + card.height > viewport.height - MARGIN) top = anchor.top - GAP - card.height;
  }
  return {
    left: clamp(left, MARGIN, viewport.width - card.width - MARGIN),
    top: clamp(top, MARGIN, viewport.height - card.height - MARGIN),
    centred: false,
  };
}
