// Local ids and the tab operations that need no backend: fresh tabs, titles, closing.
import { NEW_CHAT_TITLE, type ChatTab } from './types';

let tabCounter = 0;
let messageCounter = 0;

export const newTabId = (now = Date.now()) => `tab-${now}-${++tabCounter}`;
export const newMessageId = (now = Date.now()) => `msg-${now}-${++messageCounter}`;

export function tempAttachmentId(random: () => number = Math.random): string {
  const alphabet = '0123456789abcdefghijklmnopqrstuvwxyz';
  let id = 'tmp_';
  for (let i = 0; i < 8; i += 1) id += alphabet[Math.floor(random() * alphabet.length)];
  return id;
}

export const isTempAttachmentId = (id: string) => id.startsWith('tmp_');

export function freshTab(id: string = newTabId()): ChatTab {
  return {
    id,
    conversationId: null,
    title: NEW_CHAT_TITLE,
    messages: [],
    isStreaming: false,
    currentContext: [],
    abortController: null,
    suggestions: [],
    streamStartedAt: 0,
    lastEventAt: 0,
    pendingAttachments: [],
  };
}

export const TITLE_LIMIT = 40;

/** A tab's title from its first question: the display label or text, cut at 40 characters. */
export function titleFromQuestion(text: string, displayLabel?: string): string {
  const base = (displayLabel ?? text).trim();
  return base.length > TITLE_LIMIT ? `${base.slice(0, TITLE_LIMIT)}...` : base;
}

/** The tab that becomes active after closing one, and the remaining tabs. */
export function afterClose(tabs: readonly ChatTab[], activeTabId: string, closedId: string, makeFresh: () => ChatTab): { tabs: ChatTab[]; activeTabId: string } {
  const index = tabs.findIndex((t) => t.id === closedId);
  if (index < 0) return { tabs: [...tabs], activeTabId };
  const rest = tabs.filter((t) => t.id !== closedId);
  if (rest.length === 0) {
    const tab = makeFresh();
    return { tabs: [tab], activeTabId: tab.id };
  }
  if (closedId !== activeTabId) return { tabs: rest, activeTabId };
  return { tabs: rest, activeTabId: (rest[index] ?? rest[rest.length - 1]).id };
}
