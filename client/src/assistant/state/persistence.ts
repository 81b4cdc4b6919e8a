// The open tabs as the device keeps them across restarts: what is written, how a stored list is
// read back (anything unreadable gives one fresh tab), and whose tabs they are.
import type { ChatMessage, ChatTab } from './types';
import { freshTab } from './tabs';

export interface StoredTabs {
  tabs: ChatTab[];
  activeTabId: string;
}

const SAVED_MESSAGE_FIELDS = ['id', 'role', 'content', 'timestamp', 'chartData', 'metadata', 'toolSteps', 'context', 'displayLabel', 'sources'] as const;

function savedMessage(message: ChatMessage): Record<string, unknown> {
  const saved: Record<string, unknown> = {};
  for (const field of SAVED_MESSAGE_FIELDS) if (message[field] !== undefined) saved[field] = message[field];
  return saved;
}

/** The list written to storage: answers that produced nothing are left out. */
export function serialiseTabs(tabs: readonly ChatTab[]): unknown[] {
  return tabs.map((tab) => ({
    id: tab.id,
    conversationId: tab.conversationId,
    title: tab.title,
    messages: tab.messages.filter((m) => m.content !== '' || (m.toolSteps?.length ?? 0) > 0).map(savedMessage),
    currentContext: tab.currentContext,
    suggestions: tab.suggestions,
  }));
}

const isRecord = (v: unknown): v is Record<string, unknown> => Boolean(v) && typeof v === 'object' && !Array.isArray(v);

function restoredMessage(raw: unknown): ChatMessage | null {
  if (!isRecord(raw) || typeof raw.id !== 'string' || (raw.role !== 'user' && raw.role !== 'assistant')) return null;
  const message = { ...raw, content: typeof raw.content === 'string' ? raw.content : '', isStreaming: false } as ChatMessage;
  if (typeof message.timestamp !== 'number') message.timestamp = 0;
  if (message.toolSteps !== undefined && !Array.isArray(message.toolSteps)) delete message.toolSteps;
  if (message.sources !== undefined && !Array.isArray(message.sources)) delete message.sources;
  if (message.context !== undefined && !Array.isArray(message.context)) delete message.context;
  return message;
}

function restoredTab(raw: unknown): ChatTab | null {
  if (!isRecord(raw) || typeof raw.id !== 'string') return null;
  const base = freshTab(raw.id);
  return {
    ...base,
    conversationId: typeof raw.conversationId === 'string' ? raw.conversationId : null,
    title: typeof raw.title === 'string' && raw.title ? raw.title : base.title,
    messages: Array.isArray(raw.messages) ? raw.messages.map(restoredMessage).filter((m): m is ChatMessage => m !== null) : [],
    currentContext: Array.isArray(raw.currentContext)
      ? raw.currentContext.filter((c): c is ChatTab['currentContext'][number] => isRecord(c) && typeof c.symbol === 'string')
      : [],
    suggestions: Array.isArray(raw.suggestions) ? raw.suggestions.filter((s): s is string => typeof s === 'string') : [],
  };
}

/** Tabs from their stored texts; missing, corrupt or empty gives one fresh tab. */
export function restoreTabs(storedList: string | null, storedActive: string | null, makeFresh: () => ChatTab): StoredTabs {
  let parsed: unknown = null;
  try {
    parsed = storedList ? JSON.parse(storedList) : null;
  } catch {
    parsed = null;
  }
  const tabs = Array.isArray(parsed) ? parsed.map(restoredTab).filter((t): t is ChatTab => t !== null) : [];
  if (tabs.length === 0) {
    const tab = makeFresh();
    return { tabs: [tab], activeTabId: tab.id };
  }
  const active = tabs.find((t) => t.id === storedActive) ?? tabs[0];
  return { tabs, activeTabId: active.id };
}
