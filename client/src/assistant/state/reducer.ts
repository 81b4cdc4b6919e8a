// How each stream event changes the tab it belongs to. Pure: the store feeds it the current tabs and
// applies what it returns, so events of several tabs interleave freely.
import type { ChatMessage, ChatStreamEvent, ChatTab, ToolStep, WebSource } from './types';
import { scrubSecretArgs } from '../steps/args';

export interface EventOutcome {
  tabs: ChatTab[];
  /** A step to show in the activity feed as a live item. */
  liveStep?: ToolStep;
  /** The answer ended with a done event: the history list is due for a reload. */
  done?: boolean;
}

function parseObject(data: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(data);
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

const labelKey = (step: ToolStep) => step.displayName ?? step.tool;

/** Where an incoming step belongs: the step of the same call, else the same label of a step without a call id. */
function stepIndex(steps: readonly ToolStep[], incoming: ToolStep): number {
  if (incoming.toolCallId) {
    const byCall = steps.findIndex((step) => step.toolCallId === incoming.toolCallId);
    if (byCall >= 0) return byCall;
  }
  const key = labelKey(incoming);
  if (key === undefined) return -1;
  return steps.findIndex(
    (step) => labelKey(step) === key && (!incoming.toolCallId || !step.toolCallId),
  );
}

/**
 * Merges a step into the list: by call id when it has one, else by its display name (else tool).
 * Two calls that share a label stay apart; a repeat without args or preview keeps the old ones.
 */
export function mergeToolStep(steps: readonly ToolStep[], incoming: ToolStep): { steps: ToolStep[]; merged: ToolStep } {
  const index = stepIndex(steps, incoming);
  if (index < 0) return { steps: [...steps, incoming], merged: incoming };
  const old = steps[index];
  const merged: ToolStep = { ...old, ...incoming };
  if (incoming.args === undefined && old.args !== undefined) merged.args = old.args;
  if (incoming.output_preview === undefined && old.output_preview !== undefined) merged.output_preview = old.output_preview;
  const next = [...steps];
  next[index] = merged;
  return { steps: next, merged };
}

/** A tool-step record as the answer keeps it: known fields of the right type, secret args dropped. */
export function readToolStep(raw: Record<string, unknown>): ToolStep {
  const step: ToolStep = {};
  if (typeof raw.tool === 'string') step.tool = raw.tool;
  if (typeof raw.displayName === 'string' && raw.displayName) step.displayName = raw.displayName;
  if (typeof raw.status === 'string') step.status = raw.status;
  if (raw.args && typeof raw.args === 'object' && !Array.isArray(raw.args)) step.args = scrubSecretArgs(raw.args as Record<string, unknown>);
  if (typeof raw.output_preview === 'string') step.output_preview = raw.output_preview;
  if (typeof raw.toolCallId === 'string' && raw.toolCallId) step.toolCallId = raw.toolCallId;
  if (raw.synthetic === true) step.synthetic = true;
  return step;
}

function readSources(raw: Record<string, unknown>): WebSource[] {
  if (!Array.isArray(raw.items)) return [];
  return raw.items
    .filter((item): item is Record<string, unknown> => Boolean(item) && typeof item === 'object' && typeof item.url === 'string')
    .map((item) => ({ url: item.url as string, ...(typeof item.title === 'string' ? { title: item.title } : {}) }));
}

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);

function replaceTab(tabs: ChatTab[], tab: ChatTab): ChatTab[] {
  return tabs.map((t) => (t.id === tab.id ? tab : t));
}

function withAnswer(tab: ChatTab, answer: ChatMessage): ChatTab {
  return { ...tab, messages: [...tab.messages.slice(0, -1), answer] };
}

/** Applies one event to the tab with the given id; a closed tab or a tab not awaiting an answer ignores it. */
export function applyStreamEvent(tabs: ChatTab[], tabId: string, event: ChatStreamEvent, now: number): EventOutcome {
  const tab = tabs.find((t) => t.id === tabId);
  const answer = tab?.messages[tab.messages.length - 1];
  if (!tab || !answer || answer.role !== 'assistant') return { tabs };
  const touched = { ...tab, lastEventAt: now };

  switch (event.kind) {
    case 'text':
      return { tabs: replaceTab(tabs, withAnswer(touched, { ...answer, content: answer.content + event.text })) };
    case 'tool_step': {
      const raw = parseObject(event.data);
      if (!raw) return { tabs };
      const { steps, merged } = mergeToolStep(answer.toolSteps ?? [], readToolStep(raw));
      const next = replaceTab(tabs, withAnswer(touched, { ...answer, toolSteps: steps }));
      return merged.tool && !merged.synthetic ? { tabs: next, liveStep: merged } : { tabs: next };
    }
    case 'metadata': {
      const raw = parseObject(event.data);
      if (!raw) return { tabs };
      return { tabs: replaceTab(tabs, withAnswer(touched, { ...answer, metadata: raw })) };
    }
    case 'chart_data': {
      const raw = parseObject(event.data);
      if (!raw) return { tabs };
      return { tabs: replaceTab(tabs, withAnswer(touched, { ...answer, chartData: raw })) };
    }
    case 'sources': {
      const raw = parseObject(event.data);
      const items = raw ? readSources(raw) : [];
      if (items.length === 0) return { tabs };
      const sources = [...(answer.sources ?? [])];
      for (const item of items) if (!sources.some((s) => s.url === item.url)) sources.push(item);
      return { tabs: replaceTab(tabs, withAnswer(touched, { ...answer, sources })) };
    }
    case 'suggestions': {
      const raw = parseObject(event.data);
      if (!raw) return { tabs: replaceTab(tabs, touched) };
      const items = textList(raw.items);
      const updated = items.length > 0 ? { ...answer, suggestions: items } : answer;
      return { tabs: replaceTab(tabs, withAnswer({ ...touched, suggestions: items }, updated)) };
    }
    case 'disclaimer':
      return { tabs };
    case 'done': {
      const raw = parseObject(event.data) ?? {};
      const suggestions = Array.isArray(raw.suggestions) ? textList(raw.suggestions) : undefined;
      const messageId = typeof raw.messageId === 'string' && raw.messageId ? raw.messageId : undefined;
      const finished: ChatMessage = { ...answer, isStreaming: false };
      if (messageId) finished.id = messageId;
      if (suggestions) finished.suggestions = suggestions;
      const doneTab: ChatTab = {
        ...withAnswer(tab, finished),
        isStreaming: false,
        abortController: null,
        suggestions: suggestions ?? tab.suggestions,
      };
      return { tabs: replaceTab(tabs, doneTab), done: true };
    }
  }
}

/**
 * Ends the tab's answer outside a done event: at the end of the body, on Stop, or on a transport
 * error. An error shows as the answer's text only when the answer has none of its own.
 */
export function endStream(tabs: ChatTab[], tabId: string, error?: string): ChatTab[] {
  const tab = tabs.find((t) => t.id === tabId);
  if (!tab) return tabs;
  const last = tab.messages[tab.messages.length - 1];
  let messages = tab.messages;
  if (last && last.role === 'assistant') {
    const content = error !== undefined && last.content === '' ? `Error: ${error}` : last.content;
    messages = [...tab.messages.slice(0, -1), { ...last, content, isStreaming: false }];
  }
  return replaceTab(tabs, { ...tab, messages, isStreaming: false, abortController: null });
}
