// The request an answer is asked with: the tab's visible history, the context line and persona
// suffix on the new question, and the fields the backend reads.
import type { AssetRef, ChatMessage, ChatMode, Persona } from './types';

export const PERSONA_SUFFIX: Record<Persona, string> = {
  analyst: '[Persona: analyst — bullets densos, sources visibles, valuation-first]',
  trader: '[Persona: trader — entry/exit/stop levels, momentum, no thesis essays]',
  pm: '[Persona: PM — risk-adjusted, position-sizing, correlation-aware]',
};

export function contextLine(context: readonly AssetRef[]): string | null {
  if (context.length === 0) return null;
  const listed = context.map((c) => `${c.symbol} (${c.type})`).join(' and ');
  return context.length === 1 ? `[Context: ${listed}]` : `[Compare assets: ${listed}]`;
}

export function modelHistory(messages: readonly ChatMessage[], context: readonly AssetRef[], persona: Persona | null): Array<{ role: string; content: string }> {
  const history = messages
    .map((m) => ({ role: m.role, content: m.role === 'user' && m.llmContent ? m.llmContent : m.content }))
    .filter((m) => m.content !== '');
  for (let i = history.length - 1; i >= 0; i -= 1) {
    if (history[i].role !== 'user') continue;
    let content = history[i].content;
    const line = contextLine(context);
    if (line) content = `${line}\n\n${content}`;
    if (persona) content = `${content}\n\n${PERSONA_SUFFIX[persona]}`;
    history[i] = { ...history[i], content };
    break;
  }
  return history;
}

export interface RoutingSlot {
  hint: string | null;
  setAt: number;
}

export const ROUTING_HINT_MS = 5000;

/** The hint when it was set less than five seconds ago; the caller clears the slot either way. */
export function freshRoutingHint(slot: RoutingSlot, now: number): string | undefined {
  return slot.hint && now - slot.setAt < ROUTING_HINT_MS ? slot.hint : undefined;
}

export interface StreamRequestInput {
  history: Array<{ role: string; content: string }>;
  conversationId: string | null;
  mode: ChatMode;
  persona: Persona | null;
  forceAgent?: string;
  attachmentIds: string[];
  locale: 'en' | 'es';
}

export function streamBody(input: StreamRequestInput): Record<string, unknown> {
  const body: Record<string, unknown> = { messages: input.history };
  if (input.conversationId) body.conversationId = input.conversationId;
  body.useTools = true;
  body.useRAG = true;
  body.mode = input.mode;
  if (input.forceAgent) body.forceAgent = input.forceAgent;
  if (input.persona) body.persona = input.persona;
  if (input.attachmentIds.length > 0) body.attachmentIds = input.attachmentIds;
  body.platform = 'vexa';
  body.locale = input.locale;
  return body;
}
