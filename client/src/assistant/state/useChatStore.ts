// The chat's tabs and everything a question goes through: sending, the streamed answer, Stop and
// Retry, the history list, context assets and documents for the next question.
import { create } from 'zustand';
import { backendLocale, track } from '../../core';
import { pushLiveItem, liveItemOf } from '../activity/liveItems';
import { validateAttachment, waitForAttachment } from '../attachments/attachments';
import { chatEvents, DONE_MARKER } from '../stream/blocks';
import { chatApi } from './chatApi';
import { useChatFeedbackStore } from './useChatFeedbackStore';
import { applyStreamEvent, endStream } from './reducer';
import { modelHistory, streamBody } from './request';
import { takeRoutingHint } from './routingHint';
import { afterClose, freshTab, isTempAttachmentId, newMessageId, tempAttachmentId, titleFromQuestion } from './tabs';
import type {
  AssetRef,
  AttachmentRecord,
  ChatMessage,
  ChatMode,
  ChatTab,
  ConversationSummary,
  Persona,
} from './types';

export interface ChatState {
  tabs: ChatTab[];
  activeTabId: string;
  chatMode: ChatMode;
  useSearch: boolean;
  persona: Persona | null;
  conversations: ConversationSummary[];
  conversationsLoading: boolean;
  historyOpen: boolean;

  activeTab(): ChatTab;
  newTab(): void;
  newConversation(): void;
  closeTab(tabId: string): void;
  switchTab(tabId: string): void;
  toggleHistory(): void;
  loadConversations(): Promise<void>;
  loadConversation(conversationId: string): Promise<void>;
  removeConversation(conversationId: string): Promise<void>;
  addContext(asset: AssetRef): void;
  removeContext(symbol: string): void;
  attachFiles(files: File[]): Promise<void>;
  removeAttachment(attachmentId: string): void;
  clearPendingAttachments(): void;
  setChatMode(mode: ChatMode): void;
  setUseSearch(on: boolean): void;
  setPersona(persona: Persona | null): void;
  sendMessage(text: string, displayLabel?: string, llmContent?: string, attachments?: AttachmentRecord[]): Promise<void>;
  retryMessage(text: string): void;
  addSuggestion(text: string): void;
  clearSuggestions(): void;
  stopStreaming(): boolean;
  /** Replaces every tab, as when another user's tabs must not show. */
  replaceTabs(tabs: ChatTab[], activeTabId: string): void;
}

type Set = (partial: Partial<ChatState> | ((s: ChatState) => Partial<ChatState>)) => void;

function updateTab(set: Set, tabId: string, change: (tab: ChatTab) => ChatTab): void {
  set((s) => ({ tabs: s.tabs.map((t) => (t.id === tabId ? change(t) : t)) }));
}

/** Settles a file's entry (by its temporary or backend id) in the tab that asked for it. */
function settleAttachment(set: Set, tabId: string, ids: string[], record: AttachmentRecord): void {
  updateTab(set, tabId, (tab) => ({
    ...tab,
    pendingAttachments: tab.pendingAttachments.map((a) => (ids.includes(a.id) ? record : a)),
  }));
}

/** Whole percents only: a 20 MB file would otherwise redraw the composer hundreds of times. */
function showUploadProgress(set: Set, tabId: string, attachmentId: string, fraction: number): void {
  const percent = Math.floor(Math.min(Math.max(fraction, 0), 1) * 100);
  updateTab(set, tabId, (tab) => {
    const entry = tab.pendingAttachments.find((a) => a.id === attachmentId);
    if (!entry || entry.status !== 'PROCESSING' || Math.floor((entry.uploadProgress ?? -1) * 100) === percent) return tab;
    return {
      ...tab,
      pendingAttachments: tab.pendingAttachments.map((a) => (a.id === attachmentId ? { ...a, uploadProgress: percent / 100 } : a)),
    };
  });
}

function conversationTitle(title: string | undefined, messages: ChatMessage[]): string {
  if (title) return title;
  const first = messages[0]?.content;
  return first ? first.slice(0, 40) : 'Conversation';
}

export function createChatStore(initial: { tabs: ChatTab[]; activeTabId: string }) {
  return create<ChatState>((set, get) => {
    const cancelStream = (tabId: string) => {
      const tab = get().tabs.find((t) => t.id === tabId);
      tab?.abortController?.cancel();
      if (tab?.isStreaming) set((s) => ({ tabs: endStream(s.tabs, tabId) }));
    };

    const openStream = (tabId: string, path: string, body: unknown, questionId: string) => {
      // Events of one network chunk are applied to a working copy and stored once, so a burst of a
      // thousand small events costs one store update and one render, not a thousand. Consecutive text
      // pieces are joined before they are applied: the answer is copied once per run, not per piece.
      let pending: ChatTab[] | null = null;
      let text = '';
      const applyText = () => {
        if (text === '') return;
        pending = applyStreamEvent(pending ?? get().tabs, tabId, { kind: 'text', text }, Date.now()).tabs;
        text = '';
      };
      const flush = () => {
        applyText();
        if (pending) set({ tabs: pending });
        pending = null;
      };
      const handle = chatApi.stream(
        path,
        body,
        questionId,
        (payload) => {
          const parsed = payload === DONE_MARKER ? DONE_MARKER : payload && typeof payload === 'object' ? (payload as Record<string, unknown>) : null;
          if (!parsed) return;
          for (const event of chatEvents(parsed)) {
            if (!pending && text === '') queueMicrotask(flush);
            if (event.kind === 'text') {
              text += event.text;
              continue;
            }
            applyText();
            const now = Date.now();
            const outcome = applyStreamEvent(pending ?? get().tabs, tabId, event, now);
            pending = outcome.tabs;
            if (outcome.liveStep) {
              const item = liveItemOf(outcome.liveStep, now);
              if (item) pushLiveItem(item);
            }
            if (outcome.done) {
              flush();
              void get().loadConversations();
            }
          }
        },
        (error) => {
          flush();
          set((s) => ({ tabs: endStream(s.tabs, tabId, error instanceof Error ? error.message : String(error)) }));
        },
        () => {
          flush();
          set((s) => ({ tabs: endStream(s.tabs, tabId) }));
        },
      );
      // Stopping first stores what already arrived, so Stop keeps every received piece.
      const stoppable = {
        cancel: () => {
          flush();
          handle.cancel();
        },
      };
      const tab = get().tabs.find((t) => t.id === tabId);
      if (tab?.isStreaming) updateTab(set, tabId, (t) => ({ ...t, abortController: stoppable }));
      else handle.cancel();
    };

    return {
      tabs: initial.tabs,
      activeTabId: initial.activeTabId,
      chatMode: 'deep',
      useSearch: false,
      persona: null,
      conversations: [],
      conversationsLoading: false,
      historyOpen: false,

      activeTab: () => {
        const { tabs, activeTabId } = get();
        return tabs.find((t) => t.id === activeTabId) ?? tabs[0];
      },

      newTab: () => {
        cancelStream(get().activeTab().id);
        const tab = freshTab();
        set((s) => ({ tabs: [...s.tabs, tab], activeTabId: tab.id, historyOpen: false }));
      },

      newConversation: () => get().newTab(),

      closeTab: (tabId) => {
        cancelStream(tabId);
        set((s) => afterClose(s.tabs, s.activeTabId, tabId, () => freshTab()));
      },

      switchTab: (tabId) => {
        if (get().tabs.some((t) => t.id === tabId)) set({ activeTabId: tabId, historyOpen: false });
      },

      toggleHistory: () => {
        const open = !get().historyOpen;
        set({ historyOpen: open });
        if (open) void get().loadConversations();
      },

      loadConversations: async () => {
        set({ conversationsLoading: true });
        try {
          const conversations = await chatApi.listConversations();
          set({ conversations });
        } catch {
          // The history keeps its old list; a failed load says nothing.
        } finally {
          set({ conversationsLoading: false });
        }
      },

      loadConversation: async (conversationId) => {
        const open = get().tabs.find((t) => t.conversationId === conversationId);
        if (open) {
          set({ activeTabId: open.id, historyOpen: false });
          void useChatFeedbackStore.getState().hydrateFromConversation(conversationId);
          return;
        }
        let conversation: Awaited<ReturnType<typeof chatApi.getConversation>>;
        try {
          conversation = await chatApi.getConversation(conversationId);
        } catch {
          return;
        }
        const messages: ChatMessage[] = (Array.isArray(conversation.messages) ? conversation.messages : [])
          .filter((m) => m && typeof m === 'object' && m.role !== 'SYSTEM' && typeof m.id === 'string')
          .map((m) => {
            const parsed = m.createdAt ? Date.parse(m.createdAt) : NaN;
            const message: ChatMessage = {
              id: m.id,
              role: m.role === 'USER' ? 'user' : 'assistant',
              content: typeof m.content === 'string' ? m.content : '',
              timestamp: Number.isFinite(parsed) ? parsed : 0,
            };
            if (m.chartData !== undefined && m.chartData !== null) message.chartData = m.chartData;
            return message;
          });
        const tab: ChatTab = { ...freshTab(), conversationId, title: conversationTitle(conversation.title, messages), messages };
        set((s) => ({ tabs: [...s.tabs, tab], activeTabId: tab.id, historyOpen: false }));
        void useChatFeedbackStore.getState().hydrateFromConversation(conversationId);
      },

      removeConversation: async (conversationId) => {
        try {
          await chatApi.deleteConversation(conversationId);
        } catch {
          return;
        }
        set((s) => ({ conversations: s.conversations.filter((c) => c.id !== conversationId) }));
        const tab = get().tabs.find((t) => t.conversationId === conversationId);
        if (tab) get().closeTab(tab.id);
      },

      addContext: (asset) => {
        const tab = get().activeTab();
        if (tab.currentContext.some((c) => c.symbol === asset.symbol)) return;
        updateTab(set, tab.id, (t) => ({ ...t, currentContext: [...t.currentContext, asset] }));
      },

      removeContext: (symbol) => {
        updateTab(set, get().activeTab().id, (t) => ({ ...t, currentContext: t.currentContext.filter((c) => c.symbol !== symbol) }));
      },

      attachFiles: async (files) => {
        if (files.length === 0) return;
        const tabId = get().activeTab().id;
        const now = Date.now();
        const placeholders: AttachmentRecord[] = files.map((file) => ({
          id: tempAttachmentId(),
          filename: file.name,
          mimeType: file.type,
          sizeBytes: file.size,
          status: 'PROCESSING',
          pageCount: null,
          errorMessage: null,
          createdAt: new Date(now).toISOString(),
          expiresAt: new Date(now + 720 * 3_600_000).toISOString(),
        }));
        updateTab(set, tabId, (t) => ({ ...t, pendingAttachments: [...t.pendingAttachments, ...placeholders] }));
        const stillWanted = (id: string) => Boolean(get().tabs.find((t) => t.id === tabId)?.pendingAttachments.some((a) => a.id === id));

        await Promise.all(
          files.map(async (file, n) => {
            const tempId = placeholders[n].id;
            let backendId: string | null = null;
            try {
              const problem = validateAttachment(file);
              if (problem) throw new Error(problem);
              const conversationId = get().tabs.find((t) => t.id === tabId)?.conversationId ?? null;
              const uploaded = await chatApi.uploadAttachment(file, conversationId, (fraction) =>
                showUploadProgress(set, tabId, tempId, fraction),
              );
              backendId = uploaded.id;
              if (!stillWanted(tempId)) {
                // Removed while it was uploading: the backend copy has no one left to use it.
                void chatApi.deleteAttachment(uploaded.id).catch(() => undefined);
                return;
              }
              settleAttachment(set, tabId, [tempId], uploaded);
              if (uploaded.status !== 'PROCESSING') return;
              const final = await waitForAttachment(uploaded.id, (id) => chatApi.getAttachment(id));
              settleAttachment(set, tabId, [uploaded.id], final);
            } catch (error) {
              const message = error instanceof Error && error.message ? error.message : 'Upload failed';
              const ids = backendId ? [tempId, backendId] : [tempId];
              updateTab(set, tabId, (t) => ({
                ...t,
                pendingAttachments: t.pendingAttachments.map((a) => (ids.includes(a.id) ? { ...a, status: 'FAILED', errorMessage: message } : a)),
              }));
            }
          }),
        );
      },

      removeAttachment: (attachmentId) => {
        updateTab(set, get().activeTab().id, (t) => ({ ...t, pendingAttachments: t.pendingAttachments.filter((a) => a.id !== attachmentId) }));
        if (!isTempAttachmentId(attachmentId)) void chatApi.deleteAttachment(attachmentId).catch(() => undefined);
      },

      clearPendingAttachments: () => updateTab(set, get().activeTab().id, (t) => ({ ...t, pendingAttachments: [] })),

      setChatMode: (chatMode) => set({ chatMode }),
      setUseSearch: (useSearch) => set({ useSearch }),
      setPersona: (persona) => set({ persona }),

      sendMessage: async (text, displayLabel, llmContent, retriedAttachments) => {
        const tab = get().activeTab();
        const trimmed = text.trim();
        if (tab.isStreaming || !trimmed || tab.pendingAttachments.some((a) => a.status === 'PROCESSING')) return;
        const { useSearch, chatMode, persona } = get();
        const forceAgent = takeRoutingHint();
        const now = Date.now();
        // Research questions carry no documents: they stay pending for the next chat question.
        const ready = useSearch ? [] : (retriedAttachments ?? tab.pendingAttachments).filter((a) => a.status === 'READY');
        const question: ChatMessage = { id: newMessageId(now), role: 'user', content: trimmed, timestamp: now };
        if (tab.currentContext.length > 0) question.context = [...tab.currentContext];
        if (displayLabel) question.displayLabel = displayLabel;
        if (llmContent !== undefined && llmContent.trim() !== trimmed) question.llmContent = llmContent;
        if (ready.length > 0) question.attachments = ready.map(({ id, filename, pageCount, mimeType }) => ({ id, filename, pageCount, mimeType }));
        const answer: ChatMessage = { id: newMessageId(now), role: 'assistant', content: '', timestamp: now, toolSteps: [], isStreaming: true };
        const first = tab.messages.length === 0;
        // The tab is busy from here on, before anything waits, so a second click cannot send twice.
        updateTab(set, tab.id, (t) => ({
          ...t,
          title: first ? titleFromQuestion(trimmed, displayLabel) : t.title,
          messages: [...t.messages, question, answer],
          isStreaming: true,
          suggestions: [],
          streamStartedAt: now,
          lastEventAt: now,
          pendingAttachments: useSearch ? t.pendingAttachments : [],
        }));
        if (first) {
          const firstContext = tab.currentContext[0];
          track('first_query', { symbol: firstContext?.symbol, mode: chatMode });
          track('use_ai_analysis', { mode: chatMode, assetClass: firstContext?.type, contextCount: tab.currentContext.length });
        }
        let conversationId = tab.conversationId;
        if (!conversationId) {
          try {
            conversationId = await chatApi.createConversation();
          } catch {
            conversationId = null;
          }
          if (conversationId) updateTab(set, tab.id, (t) => ({ ...t, conversationId }));
        }
        const current = get().tabs.find((t) => t.id === tab.id);
        const pendingAnswer = current?.messages[current.messages.length - 1];
        if (!current?.isStreaming || pendingAnswer?.id !== answer.id) return;
        const history = modelHistory(current.messages, current.currentContext, persona);
        const locale = backendLocale();
        if (useSearch) {
          openStream(tab.id, '/chat/deep-research', { query: history[history.length - 1]?.content ?? trimmed, locale }, question.id);
          return;
        }
        openStream(
          tab.id,
          '/chat/stream',
          streamBody({ history, conversationId, mode: chatMode, persona, forceAgent, attachmentIds: ready.map((a) => a.id), locale }),
          question.id,
        );
      },

      retryMessage: (text) => {
        const tab = get().activeTab();
        if (tab.isStreaming) return;
        const messages = [...tab.messages];
        if (messages[messages.length - 1]?.role === 'assistant') messages.pop();
        const removed = messages[messages.length - 1]?.role === 'user' ? messages.pop() : undefined;
        updateTab(set, tab.id, (t) => ({ ...t, messages }));
        // The removed question goes again as it was asked: label, model text and its documents.
        const attachments: AttachmentRecord[] | undefined = removed?.attachments?.map((a) => ({
          ...a,
          sizeBytes: 0,
          status: 'READY',
          errorMessage: null,
          createdAt: '',
          expiresAt: '',
        }));
        void get().sendMessage(removed?.content ?? text, removed?.displayLabel, removed?.llmContent, attachments);
      },

      addSuggestion: (text) => {
        get().clearSuggestions();
        void get().sendMessage(text);
      },

      clearSuggestions: () => updateTab(set, get().activeTab().id, (t) => ({ ...t, suggestions: [] })),

      stopStreaming: () => {
        const tab = get().activeTab();
        if (!tab.isStreaming) return false;
        cancelStream(tab.id);
        return true;
      },

      replaceTabs: (tabs, activeTabId) => {
        for (const tab of get().tabs) tab.abortController?.cancel();
        set({ tabs, activeTabId, historyOpen: false, conversations: [] });
      },
    };
  });
}

