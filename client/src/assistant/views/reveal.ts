// The smooth reveal of a streamed answer: the shown text catches up with the received text at a
// pace that rises with the backlog, and slows to a few characters a frame near the end.

export interface RevealState {
  shown: number;
  carry: number;
}

export const MAX_FRAME_MS = 100;

/** One animation frame: how far the shown length moves towards the received length. */
export function revealStep(state: RevealState, received: number, elapsedMs: number): RevealState {
  const backlog = received - state.shown;
  if (backlog <= 0) return state;
  const elapsed = Math.min(Math.max(elapsedMs, 0), MAX_FRAME_MS);
  const speed = Math.max(55 + 35 * Math.sqrt(backlog), backlog / 1.5);
  let carry = state.carry + (speed * elapsed) / 1000;
  let step = Math.floor(carry);
  carry -= step;
  if (backlog < 80) step = Math.min(step, 3);
  return { shown: Math.min(received, state.shown + step), carry };
}
