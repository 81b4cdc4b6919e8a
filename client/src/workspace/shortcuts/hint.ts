// The small "shortcuts" hint shown during the first few starts until it is dismissed.
import { KEYS, readText, writeText } from '../../core';

export const HINT_START_LIMIT = 3;

let counted = false;

/** Raises the start counter once per start and says whether the hint should show. */
export function hintShouldShow(): boolean {
  const stored = Number(readText(KEYS.cheatSheetHintSessions));
  let starts = Number.isFinite(stored) && stored > 0 ? Math.floor(stored) : 0;
  if (!counted) {
    counted = true;
    starts += 1;
    writeText(KEYS.cheatSheetHintSessions, String(starts));
  }
  return starts <= HINT_START_LIMIT && readText(KEYS.cheatSheetHintDismissed) !== 'true';
}

export function dismissHint(): void {
  writeText(KEYS.cheatSheetHintDismissed, 'true');
}
