// The daily outlook stream, read block by block as every event stream of the server is. Unlike the chat's answers, "[DONE]" ends nothing here: only a "done" or "error" event, or
// the end of the body, does. Junk blocks are skipped so one bad line never stops the outlook.
import { API_URL, blockPayload, splitStreamBlocks } from '../../core';
import { selectFetcher, type Fetcher } from '../../core/api/transport';
import { isRecord } from '../dashboard/overview';

export type OutlookEvent =
  | { type: 'data'; section: string; data: Record<string, unknown> }
  | { type: 'summary_chunk'; content: string }
  | { type: 'done'; generatedAt: string | null }
  | { type: 'error'; error: string };

function toEvent(payload: string): OutlookEvent | null {
  let value: unknown;
  try {
    value = JSON.parse(payload);
  } catch {
    return null;
  }
  if (!isRecord(value)) return null;
  switch (value.type) {
    case 'data':
      return typeof value.section === 'string' && isRecord(value.data) ? { type: 'data', section: value.section, data: value.data } : null;
    case 'summary_chunk':
      return typeof value.content === 'string' ? { type: 'summary_chunk', content: value.content } : null;
    case 'done':
      return { type: 'done', generatedAt: typeof value.generatedAt === 'string' ? value.generatedAt : null };
    case 'error':
      return { type: 'error', error: typeof value.error === 'string' && value.error ? value.error : 'Failed to load summary' };
    default:
      return null;
  }
}

/** The events of the complete blocks in `buffer`, and the unfinished rest. */
export function readOutlookBlocks(buffer: string): { events: OutlookEvent[]; rest: string } {
  const { blocks, rest } = splitStreamBlocks(buffer);
  const events: OutlookEvent[] = [];
  for (const block of blocks) {
    const payload = blockPayload(block);
    const event = payload === null ? null : toEvent(payload);
    if (event) events.push(event);
  }
  return { events, rest };
}

export const OUTLOOK_PATH = '/market-outlook/daily/stream?includeAiSummary=true';

/**
 * Reads the stream until a terminal event or the end of the body. Resolves when it ends; rejects
 * with "Market outlook stream: <status>" for a failed answer. Aborting the signal ends it silently.
 */
export async function streamOutlook(onEvent: (event: OutlookEvent) => void, signal: AbortSignal, fetcher: Fetcher = selectFetcher()): Promise<void> {
  const response = await fetcher(`${API_URL}${OUTLOOK_PATH}`, { method: 'GET', headers: { Accept: 'text/event-stream' }, signal });
  if (!response.ok || !response.body) throw new Error(`Market outlook stream: ${response.status}`);
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let buffer = '';
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (signal.aborted) return;
      buffer += decoder.decode(value, { stream: !done });
      const { events, rest } = readOutlookBlocks(done ? `${buffer}\n\n` : buffer);
      buffer = rest;
      for (const event of events) {
        onEvent(event);
        if (event.type === 'done' || event.type === 'error') return;
      }
      if (done) return;
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
}
