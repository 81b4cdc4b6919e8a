// The tour store: which tour runs at which step, and which tours are done, kept in local storage.
import { createStore } from 'zustand/vanilla';
import { useStore } from 'zustand';
import { readText, removeKey, track, writeText } from '../../core';
import * as machine from '../model/tourMachine';
import { findTour, tourStorageKey, TOURS } from '../model/tours';

export interface TourStore extends machine.TourState {
  start(tourId: string): void;
  next(how?: string): void;
  skip(reason?: string): void;
  resetTour(tourId: string): void;
  resetAll(): void;
}

const stepCount: machine.StepCounts = (id) => findTour(id)?.steps.length ?? 0;

/** Only the exact "done" counts; anything else a key may hold reads as not done. */
function storedCompletion(): Record<string, boolean> {
  return Object.fromEntries(TOURS.map((t) => [t.meta.id, readText(tourStorageKey(t.meta.id)) === 'done']));
}

function perform(effects: machine.TourEffect[]): void {
  for (const effect of effects) {
    if (effect.kind === 'track') track(effect.event, effect.data);
    else if (effect.kind === 'mark-done') writeText(tourStorageKey(effect.tourId), 'done');
    else removeKey(tourStorageKey(effect.tourId));
  }
}

export const tourStore = createStore<TourStore>()((set, get) => {
  const apply = (transition: machine.Transition) => {
    set(transition.state);
    perform(transition.effects);
  };
  return {
    ...machine.idleState(storedCompletion()),
    start: (tourId) => apply(machine.start(get(), tourId, stepCount)),
    next: (how = 'click') => apply(machine.next(get(), how, stepCount)),
    skip: (reason = 'esc') => apply(machine.skip(get(), reason)),
    resetTour: (tourId) => apply(machine.resetTour(get(), tourId)),
    resetAll: () => apply(machine.resetAll(TOURS.map((t) => t.meta.id))),
  };
});

export const useTourStore = <T>(selector: (state: TourStore) => T) => useStore(tourStore, selector);

/** Start and Replay: the tour's record is cleared, then it starts a moment later so the settings click settles first. */
export const REPLAY_DELAY_MS = 150;

export function replayTour(tourId: string): void {
  tourStore.getState().resetTour(tourId);
  setTimeout(() => tourStore.getState().start(tourId), REPLAY_DELAY_MS);
}
