import { describe, expect, it } from 'vitest';
import { idleState, next, resetAll, resetTour, skip, start, type TourState } from './tourMachine';
import { TOURS } from './tours';

const steps = (id: string) => ({ two: 2, one: 1 })[id as 'two' | 'one'] ?? 0;
const running = (step: number, completed: Record<string, boolean> = {}): TourState => ({ status: 'running', currentTourId: 'two', step, completed });
const events = (effects: { kind: string; event?: string }[]) => effects.filter((e) => e.kind === 'track').map((e) => e.event);

describe('tour transitions', () => {
  it.each<[string, () => ReturnType<typeof start>, Partial<TourState>, string[], string[]]>([
    ['start runs a known tour at step 0', () => start(idleState(), 'two', steps), { status: 'running', currentTourId: 'two', step: 0 }, ['tour_started', 'tour_step_shown'], []],
    ['start ignores an unknown tour', () => start(idleState(), 'nope', steps), { status: 'idle', currentTourId: null }, [], []],
    ['start ignores an empty id', () => start(idleState(), '', steps), { status: 'idle' }, [], []],
    ['next moves to the following step', () => next(running(0), 'click', steps), { status: 'running', step: 1 }, ['tour_step_advanced', 'tour_step_shown'], []],
    ['next after the last step completes', () => next(running(1), 'drag', steps), { status: 'idle', currentTourId: null, completed: { two: true } }, ['tour_step_advanced', 'tour_completed'], ['two']],
    ['next while idle does nothing', () => next(idleState(), 'click', steps), { status: 'idle' }, [], []],
    ['skip counts as completed', () => skip(running(0), 'esc'), { status: 'idle', completed: { two: true } }, ['tour_skipped'], ['two']],
    ['skip while idle does nothing', () => skip(idleState(), 'esc'), { status: 'idle', completed: {} }, [], []],
  ])('%s', (_name, run, state, tracked, markedDone) => {
    const result = run();
    expect(result.state).toMatchObject(state);
    expect(events(result.effects)).toEqual(tracked);
    expect(result.effects.filter((e) => e.kind === 'mark-done').map((e) => (e as { tourId: string }).tourId)).toEqual(markedDone);
  });

  it('reports how a step was advanced and where a tour was skipped', () => {
    expect(next(running(0), 'shortcut', steps).effects[0]).toEqual({ kind: 'track', event: 'tour_step_advanced', data: { tourId: 'two', step: 0, how: 'shortcut' } });
    expect(skip(running(1), 'button').effects).toContainEqual({ kind: 'track', event: 'tour_skipped', data: { tourId: 'two', step: 1, reason: 'button' } });
  });

  it('a reset clears one tour’s record, and reset-all every tour’s, before a replay', () => {
    const done = idleState({ two: true, one: true });
    const one = resetTour(done, 'two');
    expect(one.state.completed).toEqual({ one: true });
    expect(one.effects).toEqual([{ kind: 'clear-done', tourId: 'two' }]);
    const all = resetAll(['two', 'one']);
    expect(all.state).toEqual(idleState({}));
    expect(all.effects).toHaveLength(2);
    expect(start(one.state, 'two', steps).state).toMatchObject({ status: 'running', step: 0, completed: { one: true } });
  });

  it('the catalogue holds the six tours in order, each step with both languages', () => {
    expect(TOURS.map((t) => t.meta.id)).toEqual(['welcome', 'watchlist', 'dashboard', 'asset-detail', 'cmdk', 'chat-advanced']);
    for (const tour of TOURS) {
      for (const step of tour.steps) {
        for (const pair of [step.title, step.body, step.primaryLabel, step.secondaryLabel].filter(Boolean)) {
          expect(pair!.en.trim()).not.toBe('');
          expect(pair!.es.trim()).not.toBe('');
        }
        // A step the user cannot leave by a button must advance by an action.
        if (!step.primaryLabel) expect(step.advance).toBeDefined();
      }
    }
  });
});
