// What the App card says about updates and which button it offers.
import type { UpdateStatus } from '../../updates';

export interface UpdateFacts {
  status: UpdateStatus;
  availableVersion: string | null;
  error: string | null;
  /** A check finished without error and found nothing newer during this run of the app. */
  checkedThisRun: boolean;
}

export const showsUpToDate = (facts: UpdateFacts): boolean =>
  facts.checkedThisRun && facts.status === 'idle' && !facts.availableVersion && !facts.error;

export type UpdateButton =
  | { kind: 'update'; version: string; disabled: boolean }
  | { kind: 'check'; checking: boolean; disabled: boolean };

export function updateButton(facts: Pick<UpdateFacts, 'status' | 'availableVersion'>): UpdateButton {
  const busy = facts.status === 'checking' || facts.status === 'downloading';
  if (facts.availableVersion && facts.status !== 'checking') {
    return { kind: 'update', version: facts.availableVersion, disabled: busy || facts.status === 'ready' };
  }
  return { kind: 'check', checking: facts.status === 'checking', disabled: busy };
}

/** Whether a change of the updater's state ends a check that succeeded with nothing newer. */
export function endsCleanCheck(
  before: Pick<UpdateFacts, 'status'>,
  after: Pick<UpdateFacts, 'status' | 'availableVersion' | 'error'>,
): boolean {
  return before.status === 'checking' && after.status === 'idle' && !after.error && !after.availableVersion;
}
