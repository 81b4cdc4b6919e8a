// The small "shortcuts" hint shown during the first few starts until it is dismissed.
import { readText, writeText } from '../../core';
import { WORKSPACE_KEYS } from '../storage';

export const HINT_START_LIMIT = 3;

let counted = false;

/** Raises the start counter once per start and says whether the hint should show. */
export function hintShouldShow(): boolean {
  const stored = Number(readText(WORKSPACE_KEYS.cheatSheetHintSessions));
  let starts = Number.isFinite(stored) && stored > 0 ? Math.floor(stored) : 0;
  if (!counted) {
    counted = true;
    starts += 1;
    writeText(WORKSPACE_KEYS.cheatSheetHintSessions, String(starts));
  }
  return starts <= HINT_START_LIMIT && readText(WORKSPACE_KEYS.cheatSheetHintDismissed) !== 'true';
}

export function dismissHint(): void {
  writeText(WORKSPACE_KEYS.cheatSheetHintDismissed, 'true');
}
