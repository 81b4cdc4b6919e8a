// The progress indicator under a growing answer: which phrase shows at each turn of the rotation,
// the elapsed time, and the warnings when the stream has been quiet for long.
import type { ToolStep } from '../state/types';
import { toolPhrase } from './toolTable';

export const CONNECTING_PHRASES = [
  'Analyzing your query',
  'Selecting data sources',
  'Reading the markets',
  'Planning analysis',
  'Connecting to feeds',
  'Preparing tools',
  'Evaluating approach',
  'Gathering context',
];
export const PROCESSING_PHRASES = ['Synthesizing results', 'Building analysis', 'Connecting the dots', 'Formatting response', 'Reviewing findings', 'Compiling insights'];
export const GENERATING_PHRASES = ['Writing response', 'Composing analysis', 'Connecting findings', 'Drafting insights', 'Pulling it together', 'Structuring the answer'];

export const CLOCK_MS = 1000;
export const ROTATE_MS = 3400;
export const FADE_MS = 400;
export const SLOW_MS = 45_000;
export const STALLED_MS = 90_000;

export type Phase = 'connecting' | 'tools' | 'processing' | 'generating';

export function progressPhase(steps: readonly ToolStep[], hasText: boolean): Phase {
  if (hasText) return 'generating';
  if (steps.length === 0) return 'connecting';
  return steps.some((s) => s.status === 'running') ? 'tools' : 'processing';
}

const at = <T,>(list: readonly T[], k: number) => list[k % list.length];

/** The phrase for rotation count k. */
export function progressPhrase(steps: readonly ToolStep[], hasText: boolean, k: number): string {
  const phase = progressPhase(steps, hasText);
  if (phase === 'connecting') return at(CONNECTING_PHRASES, k);
  if (phase === 'tools') {
    const running = steps.filter((s) => s.status === 'running');
    const step = at(running, k);
    return toolPhrase(step.tool, step.displayName);
  }
  const list = phase === 'processing' ? PROCESSING_PHRASES : GENERATING_PHRASES;
  const completed = steps.filter((s) => s.status === 'completed');
  if (completed.length === 0) return at(list, k);
  if (k % 2 === 0) return at(list, k / 2);
  const step = at(completed, Math.floor(k / 2));
  return toolPhrase(step.tool, step.displayName);
}

/** Elapsed time as shown: nothing under 5 s, "42s", "1m 5s". */
export function elapsedText(ms: number): string {
  const seconds = Math.floor(Math.max(0, ms) / 1000);
  if (seconds < 5) return '';
  if (seconds < 60) return `${seconds}s`;
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

export type Quiet = 'normal' | 'slow' | 'stalled';

export function quietLevel(quietMs: number): Quiet {
  if (quietMs >= STALLED_MS) return 'stalled';
  if (quietMs >= SLOW_MS) return 'slow';
  return 'normal';
}
