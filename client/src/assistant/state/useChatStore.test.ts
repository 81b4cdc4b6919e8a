import { afterEach, describe, expect, it, vi } from 'vitest';
import { chatApi } from './chatApi';
import { setRoutingHint } from './routingHint';
import { freshTab } from './tabs';
import { createChatStore } from './useChatStore';

type Sent = { path: string; key: string; body: Record<string, unknown>; onEvent(p: unknown): void; onError(e: unknown): void; onComplete(): void; cancelled: boolean };

function setup(options: { conversation?: () => Promise<string | null> } = {}) {
  const sent: Sent[] = [];
  vi.spyOn(chatApi, 'createConversation').mockImplementation(options.conversation ?? (async () => 'conv-1'));
  vi.spyOn(chatApi, 'listConversations').mockResolvedValue([]);
  vi.spyOn(chatApi, 'stream').mockImplementation((path, body, key, onEvent, onError, onComplete) => {
    const entry: Sent = { path, key, body: body as Record<string, unknown>, onEvent, onError, onComplete, cancelled: false };
    sent.push(entry);
    return { cancel: () => (entry.cancelled = true) };
  });
  const tab = freshTab('tab-1');
  const store = createChatStore({ tabs: [tab], activeTabId: tab.id });
  return { store, sent };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => vi.restoreAllMocks());

describe('the chat store', () => {
  it('marks the tab busy before it waits, so a double send makes one conversation and one request', async () => {
    const { store, sent } = setup();
    const first = store.getState().sendMessage('Price of AAPL?');
    const second = store.getState().sendMessage('Price of AAPL?');
    await Promise.all([first, second]);
    expect(chatApi.createConversation).toHaveBeenCalledTimes(1);
    expect(sent).toHaveLength(1);
    expect(sent[0].body).toMatchObject({ conversationId: 'conv-1', messages: [{ role: 'user', content: 'Price of AAPL?' }], mode: 'deep', useTools: true });
    expect(store.getState().activeTab().title).toBe('Price of AAPL?');
    // The question's own id is the idempotency key of its request.
    expect(sent[0].key).toBe(store.getState().activeTab().messages[0].id);
  });

  it('applies the stream to the tab that asked, even after a switch, and reloads the history on done', async () => {
    const { store, sent } = setup();
    await store.getState().sendMessage('Hello');
    store.getState().newTab();
    expect(sent[0].cancelled).toBe(true);
    const { store: other, sent: otherSent } = setup();
    await other.getState().sendMessage('Second');
    other.getState().switchTab(other.getState().tabs[0].id);
    otherSent[0].onEvent({ content: 'Hi there' });
    otherSent[0].onEvent({ done: true, messageId: 'srv-1', suggestions: ['Next?'] });
    const tab = other.getState().tabs[0];
    expect([tab.isStreaming, tab.messages[1].id, tab.messages[1].content, tab.suggestions]).toEqual([false, 'srv-1', 'Hi there', ['Next?']]);
    expect(chatApi.listConversations).toHaveBeenCalled();
  });

  it('Stop keeps the partial answer and nothing follows the cancelled stream', async () => {
    const { store, sent } = setup();
    await store.getState().sendMessage('Explain');
    sent[0].onEvent({ content: 'Partial' });
    expect(store.getState().stopStreaming()).toBe(true);
    expect(sent[0].cancelled).toBe(true);
    const answer = store.getState().activeTab().messages[1];
    expect([answer.content, answer.isStreaming, store.getState().activeTab().isStreaming]).toEqual(['Partial', false, false]);
  });

  it('a failed conversation creation still sends the question, without an id', async () => {
    const { store, sent } = setup({ conversation: async () => Promise.reject(new Error('down')) });
    await store.getState().sendMessage('Anything');
    expect(sent[0].body.conversationId).toBeUndefined();
    expect(store.getState().activeTab().conversationId).toBeNull();
  });

  it('Retry re-sends the label, the model text and the documents of the question it removes', async () => {
    const { store, sent } = setup();
    store.getState().addContext({ symbol: 'AAPL', type: 'STOCK' });
    await store.getState().sendMessage('Technical Analysis - AAPL', 'Technical Analysis - AAPL', 'Give a full technical analysis of AAPL');
    sent[0].onError(new Error('SSE /chat/stream: 500'));
    const failed = store.getState().activeTab().messages[1];
    expect(failed.content).toBe('Error: SSE /chat/stream: 500');
    store.getState().retryMessage('Technical Analysis - AAPL');
    await flush();
    const messages = store.getState().activeTab().messages;
    expect(messages).toHaveLength(2);
    expect(messages[0]).toMatchObject({ displayLabel: 'Technical Analysis - AAPL', llmContent: 'Give a full technical analysis of AAPL' });
    expect((sent[1].body.messages as Array<{ content: string }>)[0].content).toBe('[Context: AAPL (STOCK)]\n\nGive a full technical analysis of AAPL');
  });

  it('sends a routing hint only while it is fresh, and research questions to their own endpoint without documents', async () => {
    const { store, sent } = setup();
    setRoutingHint('sec', Date.now());
    await store.getState().sendMessage('Filings?');
    expect(sent[0].body.forceAgent).toBe('sec');
    sent[0].onComplete();
    store.getState().setUseSearch(true);
    store.getState().setPersona('pm');
    await store.getState().sendMessage('News?');
    expect(sent[1].path).toBe('/chat/deep-research');
    expect(Object.keys(sent[1].body).sort()).toEqual(['locale', 'query']);
    expect(sent[1].body.query).toBe('News?\n\n[Persona: PM — risk-adjusted, position-sizing, correlation-aware]');
  });

  it('does not send while a document is still being read', async () => {
    const { store, sent } = setup();
    store.setState((s) => ({ tabs: s.tabs.map((t) => ({ ...t, pendingAttachments: [{ id: 'tmp_1', status: 'PROCESSING' } as never] })) }));
    await store.getState().sendMessage('Summarise the PDF');
    expect(sent).toHaveLength(0);
    expect(store.getState().activeTab().messages).toHaveLength(0);
  });

  it('shows the share of a document sent while it uploads, in whole percents, and drops it once the server has it', async () => {
    const { store } = setup();
    const seen: (number | undefined)[] = [];
    let finish: (record: unknown) => void = () => undefined;
    vi.spyOn(chatApi, 'uploadAttachment').mockImplementation((_file, _conversation, onProgress) => {
      for (const fraction of [0, 0.004, 0.25, 0.2549, 0.5]) {
        onProgress?.(fraction);
        seen.push(store.getState().activeTab().pendingAttachments[0].uploadProgress);
      }
      return new Promise((resolve) => (finish = resolve as never));
    });
    const uploading = store.getState().attachFiles([new File(['%PDF-1.4'], 'report.pdf', { type: 'application/pdf' })]);
    await flush();
    expect(seen).toEqual([0, 0, 0.25, 0.25, 0.5]);
    finish({ id: 'att-1', filename: 'report.pdf', mimeType: 'application/pdf', sizeBytes: 8, status: 'READY', pageCount: 1, errorMessage: null, createdAt: '', expiresAt: '' });
    await uploading;
    const [entry] = store.getState().activeTab().pendingAttachments;
    expect([entry.id, entry.status, entry.uploadProgress]).toEqual(['att-1', 'READY', undefined]);
  });
});
