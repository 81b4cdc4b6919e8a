// The routing hint another panel leaves for the next question: it counts only for five seconds,
// and every send clears it.
import { freshRoutingHint, type RoutingSlot } from './request';

const slot: RoutingSlot = { hint: null, setAt: 0 };

export function setRoutingHint(hint: string, now = Date.now()): void {
  slot.hint = hint;
  slot.setAt = now;
}

export function takeRoutingHint(now = Date.now()): string | undefined {
  const hint = freshRoutingHint(slot, now);
  slot.hint = null;
  slot.setAt = 0;
  return hint;
}
