// Tool steps of a running answer become live items of the AI activity feed. The feed belongs to
// another feature; until it installs its store, items wait here in a bounded buffer.
import type { ToolStep } from '../state/types';
import { activityTicker } from '../steps/args';
import { toolCategory } from '../steps/toolTable';
import { scrubProviderNames } from './scrub';

export interface LiveActivityItem {
  id: string;
  source: 'chat';
  kind: 'reading';
  category: string;
  icon: string;
  ticker?: string;
  verb: string;
  status: string;
  occurredAt: string;
  seen: true;
  toolCallId?: string;
}

export function liveItemOf(step: ToolStep, now: number): LiveActivityItem | null {
  if (!step.tool || step.synthetic) return null;
  const { category, icon } = toolCategory(step.tool);
  const item: LiveActivityItem = {
    id: `live:${step.toolCallId ?? step.tool}`,
    source: 'chat',
    kind: 'reading',
    category,
    icon,
    verb: scrubProviderNames(step.displayName ?? 'Analyzing market data'),
    status: step.status === 'completed' ? 'done' : String(step.status ?? 'running'),
    occurredAt: new Date(now).toISOString(),
    seen: true,
  };
  const ticker = activityTicker(step.args);
  if (ticker) item.ticker = ticker;
  if (step.toolCallId) item.toolCallId = step.toolCallId;
  return item;
}

export interface ActivitySink {
  pushLive(item: LiveActivityItem): void;
}

const BUFFER_LIMIT = 200;
let sink: ActivitySink | null = null;
const buffer = new Map<string, LiveActivityItem>();

/** The activity feature hands in its store; buffered items go to it at once. */
export function provideActivitySink(next: ActivitySink | null): void {
  sink = next;
  if (!sink) return;
  for (const item of buffer.values()) sink.pushLive(item);
  buffer.clear();
}

export function pushLiveItem(item: LiveActivityItem): void {
  if (sink) {
    sink.pushLive(item);
    return;
  }
  buffer.delete(item.id);
  buffer.set(item.id, item);
  if (buffer.size > BUFFER_LIMIT) buffer.delete(buffer.keys().next().value as string);
}

export function bufferedLiveItems(): LiveActivityItem[] {
  return [...buffer.values()];
}
