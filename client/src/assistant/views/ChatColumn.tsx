// The chat column: header, tab strip, and either the history or the active conversation with its
// suggestion chips and composer. Files and assets can be dropped anywhere on it.
import { useCallback, useEffect, useRef, useState, type DragEvent } from 'react';
import { ArrowDown, Brain, Globe, History, PanelRightClose, Plus, Sparkles, Trash2, X, Zap } from 'lucide-react';
import { platformFlags, useLanguage, type Language } from '../../core';
import { preloadMarkdown } from '../../ui';
import { ASSET_DRAG_TYPE, FOLDER_DRAG_TYPE, droppedAsset, inAppDrag, useLayoutStore, useWindowEvent } from '../../workspace';
import { validateAttachment } from '../attachments/attachments';
import { useChatStore } from '../state/chatStore';
import type { AssetRef, ChatTab, ConversationSummary } from '../state/types';
import { chatText, tr } from '../texts';
import { Composer, type ComposerHandle } from './Composer';
import { anyDialogOpen, digitChip } from './keys';
import { AnswerMessage, UserMessage } from './Messages';
import { ProgressIndicator } from './ProgressIndicator';
import './chat.css';

const EXAMPLES = [
  ['Analyze', 'Analyze NVDA fundamentals and technicals', 'Stocks, crypto, FX, commodities'],
  ['Compare', 'Compare TSLA vs RIVN over 6 months', 'Side-by-side multi-asset'],
  ['News & Sentiment', 'Latest news and sentiment on $SPY', 'Curated news + AI sentiment'],
  ['Filings & Insiders', 'Recent insider trades and 10-Q for META', 'SEC EDGAR + Form 4'],
  ['Macro & Fed', 'FOMC outlook and yield curve right now', 'Rates, CPI, FOMC, ECB'],
  ['Portfolio', 'Review my portfolio risk and exposure', 'Risk, exposure, rebalancing'],
] as const;

const SYMBOL_PATTERN = /^[A-Za-z0-9^][A-Za-z0-9.\-=^/:]{0,31}$/;

/** The assets a dropped watchlist folder carries, each with a plausible symbol. */
function folderAssets(text: string): AssetRef[] {
  try {
    const parsed: unknown = JSON.parse(text);
    const assets = parsed && typeof parsed === 'object' ? (parsed as { assets?: unknown }).assets : null;
    if (!Array.isArray(assets)) return [];
    return assets
      .filter((a): a is Record<string, unknown> => Boolean(a) && typeof a === 'object' && typeof a.symbol === 'string' && SYMBOL_PATTERN.test(a.symbol))
      .map((a) => ({ symbol: (a.symbol as string).toUpperCase(), type: typeof a.type === 'string' ? a.type.toUpperCase() : 'STOCK', ...(typeof a.name === 'string' ? { name: a.name } : {}) }));
  } catch {
    return [];
  }
}

export function historyAge(updatedAt: string | undefined, now: number, language: Language): string {
  const time = updatedAt ? Date.parse(updatedAt) : NaN;
  if (!Number.isFinite(time)) return '';
  const minutes = Math.floor((now - time) / 60_000);
  if (minutes < 1) return tr(chatText.history.justNow, undefined, language);
  if (minutes < 60) return tr(chatText.history.minutes, { n: minutes }, language);
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return tr(chatText.history.hours, { n: hours }, language);
  const days = Math.floor(hours / 24);
  if (days < 7) return tr(chatText.history.days, { n: days }, language);
  return new Date(time).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

function TabStrip({ tabs, activeTabId }: { tabs: ChatTab[]; activeTabId: string }) {
  const language = useLanguage();
  const strip = useRef<HTMLDivElement>(null);
  useEffect(() => {
    strip.current?.querySelector('.is-active')?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest', inline: 'nearest' });
  }, [activeTabId]);
  const store = useChatStore.getState();
  return (
    <div className="chat-tabs" ref={strip} role="tablist" data-testid="chat-tabs" data-onboarding="chat-tabs">
      {tabs.map((tab) => (
        <div key={tab.id} role="tab" aria-selected={tab.id === activeTabId} className={`chat-tab${tab.id === activeTabId ? ' is-active' : ''}`} onClick={() => store.switchTab(tab.id)}>
          <span className="chat-tab__title">{tab.title}</span>
          {tab.isStreaming && <span className="chat-tab__dot" aria-hidden />}
          <button
            type="button"
            aria-label={tr(chatText.header.closeTab, undefined, language)}
            onClick={(e) => {
              e.stopPropagation();
              store.closeTab(tab.id);
            }}
          >
            <X size={10} aria-hidden />
          </button>
        </div>
      ))}
      <button type="button" className="chat-tabs__new" title={tr(chatText.header.newChat, undefined, language)} data-testid="chat-new-tab" onClick={() => store.newTab()}>
        <Plus size={12} aria-hidden />
      </button>
    </div>
  );
}

function HistoryList({ activeConversation }: { activeConversation: string | null }) {
  const language = useLanguage();
  const conversations = useChatStore((s) => s.conversations);
  const loading = useChatStore((s) => s.conversationsLoading);
  const store = useChatStore.getState();
  const [now] = useState(() => Date.now());
  const titleOf = (c: ConversationSummary) => c.title || c.lastMessage?.content || tr(chatText.history.untitled, undefined, language);
  return (
    <div className="chat-history" data-testid="chat-history">
      <div className="chat-history__head">
        <b>{tr(chatText.history.title, undefined, language)}</b>
        <button type="button" onClick={() => store.newTab()}>
          {tr(chatText.history.newChat, undefined, language)}
        </button>
      </div>
      {loading && conversations.length === 0 ? (
        <div className="chat-muted chat-center">…</div>
      ) : conversations.length === 0 ? (
        <div className="chat-muted chat-center">{tr(chatText.history.empty, undefined, language)}</div>
      ) : (
        <ul>
          {conversations.map((c) => (
            <li key={c.id} className={c.id === activeConversation ? 'is-active' : ''}>
              <button type="button" className="chat-history__row" data-testid="chat-history-row" onClick={() => void store.loadConversation(c.id)}>
                <span className="chat-history__title">{titleOf(c)}</span>
                <span className="chat-muted">{historyAge(c.updatedAt, now, language)}</span>
              </button>
              <button type="button" className="chat-history__delete" title={tr(chatText.history.delete, undefined, language)} onClick={() => void store.removeConversation(c.id)}>
                <Trash2 size={11} aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function EmptyConversation() {
  const language = useLanguage();
  return (
    <div className="chat-empty">
      <Sparkles size={22} className="chat-gold" aria-hidden />
      <h3>{tr(chatText.empty.title, undefined, language)}</h3>
      <p>{tr(chatText.empty.tagline, undefined, language)}</p>
      <p className="chat-muted chat-small">{tr(chatText.empty.disclaimer, undefined, language)}</p>
      <div className="chat-examples">
        {EXAMPLES.map(([label, question, tip]) => (
          <button type="button" key={label} title={tip} onClick={() => void useChatStore.getState().sendMessage(question)}>
            {label}
          </button>
        ))}
      </div>
      <div className="chat-drop-hint">
        {tr(chatText.empty.dropHint, undefined, language)}
        <br />
        {tr(chatText.empty.dropHintOr, undefined, language)} <Sparkles size={10} aria-hidden /> · + {tr(chatText.empty.dropHintIn, undefined, language)}
      </div>
      <div className="chat-muted chat-small chat-hints">
        <Zap size={10} aria-hidden />
        {tr(chatText.empty.fast, undefined, language)} · <Brain size={10} aria-hidden />
        {tr(chatText.empty.deep, undefined, language)} · <Globe size={10} aria-hidden />
        {tr(chatText.empty.web, undefined, language)} · {platformFlags.isMac ? '⌘' : 'Ctrl'}
        {tr(chatText.empty.focus, undefined, language)}
      </div>
    </div>
  );
}

/** Retries the answer with the given id in the active tab: its question goes again. */
function retryAnswer(messageId: string) {
  const messages = useChatStore.getState().activeTab().messages;
  const question = messages[messages.findIndex((m) => m.id === messageId) - 1];
  if (question?.role === 'user') useChatStore.getState().retryMessage(question.content);
}

function Conversation({ tab, onAsk }: { tab: ChatTab; onAsk(text: string): void }) {
  const log = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const [away, setAway] = useState(false);
  const following = useRef(true);
  const last = tab.messages[tab.messages.length - 1];
  const canRetry = !tab.isStreaming;

  // The log follows its end whenever what it holds changes size (a new message, each revealed stretch
  // of an answer, a chart that arrives late). Measured after the page's own layout, so following costs
  // no extra layout of the whole page per update.
  useEffect(() => {
    const el = log.current;
    const inner = content.current;
    if (!el || !inner || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      if (following.current) el.scrollTo?.({ top: el.scrollHeight, behavior: 'smooth' });
    });
    observer.observe(inner);
    return () => observer.disconnect();
  }, []);

  return (
    <div
      className="chat-log"
      ref={log}
      role="log"
      aria-live="polite"
      aria-busy={tab.isStreaming}
      onScroll={(e) => {
        const el = e.currentTarget;
        const distance = el.scrollHeight - el.scrollTop - el.clientHeight;
        following.current = distance <= 80;
        setAway(distance > 200);
      }}
    >
      <div className="chat-log__content" ref={content}>
        {tab.messages.length === 0 && <EmptyConversation />}
        {tab.messages.map((message) =>
          message.role === 'user' ? (
            <UserMessage key={message.id} message={message} />
          ) : (
            <AnswerMessage key={message.id} message={message} conversationId={tab.conversationId} canRetry={canRetry} onRetry={retryAnswer} onAsk={onAsk} />
          ),
        )}
        {tab.isStreaming && last?.role === 'assistant' && (
          <ProgressIndicator steps={last.toolSteps ?? []} hasText={last.content !== ''} streamStartedAt={tab.streamStartedAt} lastEventAt={tab.lastEventAt} onStop={() => useChatStore.getState().stopStreaming()} />
        )}
      </div>
      {away && (
        <button
          type="button"
          className="chat-scroll-latest"
          aria-label={tr(chatText.answer.scrollLatest)}
          onClick={() => {
            following.current = true;
            log.current?.scrollTo?.({ top: log.current.scrollHeight, behavior: 'smooth' });
          }}
        >
          <ArrowDown size={14} aria-hidden />
        </button>
      )}
    </div>
  );
}

function SuggestionChips({ suggestions, onPick }: { suggestions: string[]; onPick(text: string): void }) {
  const language = useLanguage();
  return (
    <div className="chat-suggestions" data-testid="chat-suggestions">
      {suggestions.map((text, n) => (
        <button type="button" key={`${n}-${text}`} title={tr(chatText.answer.askLabel, { text }, language)} aria-label={tr(chatText.answer.askLabel, { text }, language)} onClick={() => onPick(text)}>
          <span className="chat-suggestions__n">{n + 1}</span>
          <span className="chat-suggestions__text">{text}</span>
          <span className="chat-suggestions__ask">{tr(chatText.answer.ask, undefined, language)}</span>
        </button>
      ))}
    </div>
  );
}

export default function ChatColumn() {
  const language = useLanguage();
  const tabs = useChatStore((s) => s.tabs);
  const activeTabId = useChatStore((s) => s.activeTabId);
  const historyOpen = useChatStore((s) => s.historyOpen);
  const tab = tabs.find((t) => t.id === activeTabId) ?? tabs[0];
  const composer = useRef<ComposerHandle>(null);
  const column = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<'files' | 'asset' | null>(null);
  const [wide, setWide] = useState(true);

  // Every answer renders through markdown: its code arrives while the person is still typing.
  useEffect(() => void preloadMarkdown(), []);

  useEffect(() => {
    const el = column.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => setWide(entry.contentRect.width >= 380));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const ask = useCallback((text: string) => useChatStore.getState().addSuggestion(text), []);

  useWindowEvent('vexa:focus-chat', () => {
    requestAnimationFrame(() => composer.current?.focus());
  });

  const showChips = !tab.isStreaming && tab.suggestions.length > 0 && !historyOpen;
  useEffect(() => {
    if (!showChips) return;
    const onKey = (event: KeyboardEvent) => {
      const index = digitChip(event, tab.suggestions.length, document.activeElement, anyDialogOpen());
      if (index === null) return;
      event.preventDefault();
      ask(tab.suggestions[index]);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [showChips, tab.suggestions, ask]);

  const onDragOver = (event: DragEvent) => {
    const types = Array.from(event.dataTransfer.types);
    const kind = types.includes('Files') ? 'files' : inAppDrag() || types.includes(ASSET_DRAG_TYPE) || types.includes(FOLDER_DRAG_TYPE) ? 'asset' : null;
    if (!kind) return;
    event.preventDefault();
    setDrag(kind);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDrag(null);
    const store = useChatStore.getState();
    const files = Array.from(event.dataTransfer.files ?? []);
    if (files.length > 0) {
      const accepted = files.filter((file) => validateAttachment(file) === null);
      if (accepted.length > 0) void store.attachFiles(accepted);
      return;
    }
    const folder = event.dataTransfer.getData(FOLDER_DRAG_TYPE);
    if (folder) {
      for (const asset of folderAssets(folder)) store.addContext(asset);
      return;
    }
    const asset = droppedAsset(event.dataTransfer);
    if (asset) store.addContext({ symbol: asset.symbol, type: asset.type, name: asset.name });
  };

  return (
    <div
      className={`chat-column${drag ? ` chat-column--drop-${drag}` : ''}`}
      ref={column}
      data-testid="chat-column"
      onDragOver={onDragOver}
      onDragLeave={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null)) setDrag(null);
      }}
      onDrop={onDrop}
    >
      <header className="chat-header">
        <Sparkles size={13} className="chat-gold" aria-hidden />
        <b>{tr(chatText.header.title, undefined, language)}</b>
        <span className="chat-header__spacer" />
        <button type="button" className={historyOpen ? 'is-on' : ''} title={tr(chatText.header.history, undefined, language)} data-testid="chat-history-toggle" onClick={() => useChatStore.getState().toggleHistory()}>
          <History size={13} aria-hidden />
        </button>
        <button type="button" title={tr(chatText.header.hide, { keys: platformFlags.isMac ? '⌘J' : 'Ctrl+J' }, language)} onClick={() => useLayoutStore.getState().toggleChat()}>
          <PanelRightClose size={13} aria-hidden />
        </button>
      </header>
      <TabStrip tabs={tabs} activeTabId={tab.id} />
      {historyOpen ? (
        <HistoryList activeConversation={tab.conversationId} />
      ) : (
        <>
          {drag && <div className="chat-drop-banner">{tr(drag === 'files' ? chatText.drop.files : chatText.drop.asset, undefined, language)}</div>}
          <Conversation tab={tab} onAsk={ask} />
          {showChips && <SuggestionChips suggestions={tab.suggestions} onPick={ask} />}
          <Composer ref={composer} tab={tab} wide={wide} />
        </>
      )}
    </div>
  );
}
