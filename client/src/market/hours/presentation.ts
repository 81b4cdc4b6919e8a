// How a session state reads: its label, its dot colour and the countdown line, shared by the strip
// and the Global Markets widget.
import { pick, say, type Language } from '../../core';
import { formatCountdown, type SessionState } from './session';
import { HOURS_TEXT } from './texts';

export type StatusTone = 'green' | 'gold' | 'red' | 'grey';

export const TONE_COLOURS: Record<StatusTone, string> = {
  green: '#22c55e',
  gold: '#f2c14e',
  red: '#ef4444',
  grey: '#6b7280',
};

export function statusLabel(state: SessionState, language: Language): string {
  switch (state.status) {
    case 'open':
      return pick(HOURS_TEXT.open, language);
    case 'pre':
      return pick(HOURS_TEXT.pre, language);
    case 'after':
      return pick(HOURS_TEXT.after, language);
    case 'holiday':
      return say(HOURS_TEXT.closedHoliday, { name: state.holidayName ?? pick(HOURS_TEXT.holiday, language) }, language);
    default:
      return pick(HOURS_TEXT.closed, language);
  }
}

export function statusTone(state: SessionState): StatusTone {
  if (state.status === 'open') return 'green';
  if (state.status === 'pre' || state.status === 'after') return 'gold';
  if (state.status === 'holiday') return 'red';
  return 'grey';
}

/** "closes 2h 05m" (strip) or "Closes in 2h 05m" (widget). */
export function countdownText(state: SessionState, form: 'strip' | 'widget', language: Language): string {
  const open = state.status === 'open';
  const pair = form === 'strip' ? (open ? HOURS_TEXT.stripCloses : HOURS_TEXT.stripOpens) : open ? HOURS_TEXT.widgetCloses : HOURS_TEXT.widgetOpens;
  return say(pair, { t: formatCountdown(open ? state.minutesUntilClose : state.minutesUntilOpen) }, language);
}
