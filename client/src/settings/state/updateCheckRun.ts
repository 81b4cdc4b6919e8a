// Remembers whether an update check has succeeded during this run, so "Up to date" is never claimed
// before the updater has actually asked. The automatic check after sign-in counts as well, so the
// watch starts with the page rather than with the settings panel.
import { useSyncExternalStore } from 'react';
import { updateStore } from '../../updates';
import { endsCleanCheck } from '../model/updateLine';

let checkedClean = false;
let watching = false;
const listeners = new Set<() => void>();

export function watchUpdateChecks(): void {
  if (watching) return;
  watching = true;
  updateStore.subscribe((after, before) => {
    let next = checkedClean;
    if (endsCleanCheck(before, after)) next = true;
    // A newer release or an error found later withdraws the claim.
    else if (after.availableVersion || after.error) next = false;
    if (next === checkedClean) return;
    checkedClean = next;
    listeners.forEach((listener) => listener());
  });
}

export function useCheckedThisRun(): boolean {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => checkedClean,
  );
}
