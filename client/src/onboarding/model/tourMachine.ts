// The tour store's transitions as plain data: the next state plus what to record and report.

export interface TourState {
  status: 'idle' | 'running';
  currentTourId: string | null;
  step: number;
  completed: Record<string, boolean>;
}

export type TourEffect =
  | { kind: 'track'; event: string; data: Record<string, unknown> }
  | { kind: 'mark-done'; tourId: string }
  | { kind: 'clear-done'; tourId: string };

export interface Transition {
  state: TourState;
  effects: TourEffect[];
}

/** How many steps each known tour has. */
export type StepCounts = (tourId: string) => number;

export const idleState = (completed: Record<string, boolean> = {}): TourState => ({ status: 'idle', currentTourId: null, step: 0, completed });

const shown = (tourId: string, step: number): TourEffect => ({ kind: 'track', event: 'tour_step_shown', data: { tourId, step } });

export function start(state: TourState, tourId: string, steps: StepCounts): Transition {
  if (!tourId || steps(tourId) <= 0) return { state, effects: [] };
  return {
    state: { ...state, status: 'running', currentTourId: tourId, step: 0 },
    effects: [{ kind: 'track', event: 'tour_started', data: { tourId } }, shown(tourId, 0)],
  };
}

export function next(state: TourState, how: string, steps: StepCounts): Transition {
  const tourId = state.currentTourId;
  if (state.status !== 'running' || !tourId) return { state, effects: [] };
  const effects: TourEffect[] = [{ kind: 'track', event: 'tour_step_advanced', data: { tourId, step: state.step, how } }];
  if (state.step + 1 >= steps(tourId)) {
    effects.push({ kind: 'mark-done', tourId }, { kind: 'track', event: 'tour_completed', data: { tourId } });
    return { state: idleState({ ...state.completed, [tourId]: true }), effects };
  }
  effects.push(shown(tourId, state.step + 1));
  return { state: { ...state, step: state.step + 1 }, effects };
}

export function skip(state: TourState, reason: string): Transition {
  const tourId = state.currentTourId;
  if (state.status !== 'running' || !tourId) return { state, effects: [] };
  return {
    state: idleState({ ...state.completed, [tourId]: true }),
    effects: [{ kind: 'mark-done', tourId }, { kind: 'track', event: 'tour_skipped', data: { tourId, step: state.step, reason } }],
  };
}

export function resetTour(state: TourState, tourId: string): Transition {
  const completed = { ...state.completed };
  delete completed[tourId];
  return { state: { ...state, completed }, effects: [{ kind: 'clear-done', tourId }] };
}

export function resetAll(tourIds: readonly string[]): Transition {
  return { state: idleState({}), effects: tourIds.map((tourId) => ({ kind: 'clear-done' as const, tourId })) };
}
