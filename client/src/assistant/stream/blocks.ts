// The answer stream's payloads (the blocks are read by core's event-stream reader) turned into the chat's
// events in a fixed order.
import type { ChatStreamEvent } from '../state/types';

export const DONE_MARKER = '[DONE]';
/** A payload as the transport hands it on: the end marker, a JSON object, or null when unusable. */
export function parsePayload(payload: string): typeof DONE_MARKER | Record<string, unknown> | null {
  if (payload === DONE_MARKER) return DONE_MARKER;
  try {
    const value: unknown = JSON.parse(payload);
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

const json = (value: unknown) => JSON.stringify(value);

/** The chat events carried by one payload, in the order the answer applies them. */
export function chatEvents(payload: typeof DONE_MARKER | Record<string, unknown>): ChatStreamEvent[] {
  if (payload === DONE_MARKER) return [{ kind: 'done', data: '{}' }];
  const events: ChatStreamEvent[] = [];
  if (payload.toolStep !== undefined) events.push({ kind: 'tool_step', data: json(payload.toolStep) });
  if (payload.structuredMetadata !== undefined) events.push({ kind: 'metadata', data: json(payload.structuredMetadata) });
  if (payload.chartData !== undefined) events.push({ kind: 'chart_data', data: json(payload.chartData) });
  if (payload.type === 'suggestions') events.push({ kind: 'suggestions', data: json(payload) });
  if (payload.type === 'sources') events.push({ kind: 'sources', data: json(payload) });
  if (payload.type === 'disclaimer') {
    events.push({ kind: 'disclaimer', data: json(payload) });
    return events;
  }
  if (typeof payload.content === 'string' && payload.content !== '') events.push({ kind: 'text', text: payload.content });
  if (payload.done === true) events.push({ kind: 'done', data: json(payload) });
  if (typeof payload.error === 'string') events.push({ kind: 'text', text: `\n\nError: ${payload.error}` });
  return events;
}

/** Whether an event counts as the answer's first content, after which failures are not retried. */
export const isContentEvent = (event: ChatStreamEvent) => event.kind === 'text' || event.kind === 'tool_step';
