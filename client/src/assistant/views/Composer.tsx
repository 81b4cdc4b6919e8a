// The question box with what goes along: pending documents, context assets, the asset picker, the
// slash menu, and the buttons for mode, web search, attaching and sending.
import { forwardRef, useEffect, useImperativeHandle, useRef, useState, type KeyboardEvent } from 'react';
import { AlertTriangle, ArrowUp, Brain, FileText, Globe, Image, Loader2, Paperclip, Plus, Square, X, Zap } from 'lucide-react';
import { useLanguage } from '../../core';
import { marketData, type AssetDescriptor } from '../../market';
import { CHAT_SLASH_COMMANDS } from '../../workspace';
import { ACCEPT_ATTRIBUTE, validateAttachment } from '../attachments/attachments';
import type { AttachmentRecord, ChatTab } from '../state/types';
import { useChatStore } from '../state/chatStore';
import { chatText, tr } from '../texts';
import { fileErrorText } from './fileErrors';
import { nextTyping, PLACEHOLDER_PHRASES, PLACEHOLDER_TIMING, type TypingState } from './placeholder';

export const CONTEXT_LIMIT = 10;
const MAX_HEIGHT = 120;
const CLASS_TAG: Record<string, [string, string]> = {
  STOCK: ['STK', 'cyan'],
  CRYPTO: ['CRY', 'orange'],
  FOREX: ['FX', 'violet'],
  COMMODITY: ['CMD', 'yellow'],
};

export interface ComposerHandle {
  focus(): void;
}

function useTypedPlaceholder(active: boolean): string {
  const [state, setState] = useState<TypingState>({ phrase: 0, length: 0, phase: 'typing' });
  const current = useRef(state);
  useEffect(() => {
    if (!active) return;
    let timer = setTimeout(function step() {
      const { state: next, delay } = nextTyping(current.current);
      current.current = next;
      setState(next);
      timer = setTimeout(step, delay);
    }, PLACEHOLDER_TIMING.start);
    return () => clearTimeout(timer);
  }, [active]);
  return PLACEHOLDER_PHRASES[state.phrase].slice(0, state.length);
}

function AttachmentChip({ file, onRemove }: { file: AttachmentRecord; onRemove(): void }) {
  const language = useLanguage();
  const image = file.mimeType.startsWith('image/');
  const sending = file.status === 'PROCESSING' && file.uploadProgress !== undefined && file.uploadProgress < 1;
  const percent = sending ? Math.round((file.uploadProgress ?? 0) * 100) : null;
  return (
    <span
      className={`chat-file-chip chat-file-chip--${file.status.toLowerCase()}`}
      title={
        file.status === 'FAILED'
          ? fileErrorText(file.errorMessage, language)
          : percent !== null
            ? tr(chatText.composer.uploading, { name: file.filename, percent: String(percent) }, language)
            : file.filename
      }
      data-testid="chat-attachment"
      data-status={file.status}
    >
      {file.status === 'PROCESSING' ? (
        <Loader2 size={11} className="chat-spin" aria-hidden />
      ) : file.status === 'FAILED' ? (
        <AlertTriangle size={11} aria-hidden />
      ) : image ? (
        <Image size={11} aria-hidden />
      ) : (
        <FileText size={11} aria-hidden />
      )}
      <span className="chat-file-chip__name">{file.filename}</span>
      {percent !== null && (
        <span className="chat-file-chip__progress" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent} data-testid="chat-attachment-progress">
          {percent}%
        </span>
      )}
      {file.status === 'READY' && !image && (file.pageCount ?? 0) > 1 && <span data-testid="chat-attachment-pages">{file.pageCount}p</span>}
      <button type="button" aria-label={tr(chatText.composer.removeAttachment, { name: file.filename }, language)} onClick={onRemove}>
        <X size={10} aria-hidden />
      </button>
    </span>
  );
}

function AssetPicker({ tab, onClose }: { tab: ChatTab; onClose(): void }) {
  const language = useLanguage();
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<AssetDescriptor[]>([]);
  const [busy, setBusy] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const full = tab.currentContext.length >= CONTEXT_LIMIT;

  useEffect(() => {
    const timer = setTimeout(() => field.current?.focus(), 50);
    const onDown = (event: MouseEvent) => {
      if (box.current && !box.current.contains(event.target as Node)) onClose();
    };
    document.addEventListener('mousedown', onDown);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('mousedown', onDown);
    };
  }, [onClose]);

  useEffect(() => {
    const text = query.trim();
    if (text.length < 2) return;
    let live = true;
    const timer = setTimeout(() => {
      setBusy(true);
      marketData
        .searchAssets(text, undefined, 8)
        .then((found) => live && setResults(found))
        .catch(() => live && setResults([]))
        .finally(() => live && setBusy(false));
    }, 300);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [query]);

  return (
    <div className="chat-picker" ref={box} onKeyDown={(e) => e.key === 'Escape' && (e.stopPropagation(), onClose())}>
      <div className="chat-picker__search">
        <input ref={field} value={query} placeholder={tr(chatText.picker.search, undefined, language)} onChange={(e) => setQuery(e.target.value)} />
        {busy && <Loader2 size={11} className="chat-spin" aria-hidden />}
        <button type="button" aria-label={tr(chatText.picker.close, undefined, language)} onClick={onClose}>
          <X size={11} aria-hidden />
        </button>
      </div>
      <div className="chat-picker__results">
        {query.trim().length < 2 ? (
          <div className="chat-muted">{tr(chatText.picker.hint, undefined, language)}</div>
        ) : results.length === 0 && !busy ? (
          <div className="chat-muted">{tr(chatText.picker.noResults, undefined, language)}</div>
        ) : (
          results.map((asset) => {
            const added = tab.currentContext.some((c) => c.symbol === asset.symbol);
            const [tag, colour] = CLASS_TAG[asset.type] ?? [asset.type, 'cyan'];
            return (
              <button
                type="button"
                key={`${asset.symbol}-${asset.type}`}
                disabled={added || full}
                onClick={() => {
                  useChatStore.getState().addContext({ symbol: asset.symbol, type: asset.type, name: asset.name });
                  setQuery('');
                  field.current?.focus();
                }}
              >
                <b>{asset.symbol.length > 7 ? `${asset.symbol.slice(0, 6)}…` : asset.symbol}</b>
                <span className="chat-picker__name">{asset.name}</span>
                <span className={`chat-tag chat-tag--${colour}`}>{tag}</span>
                {added && <span className="chat-muted">{tr(chatText.picker.added, undefined, language)}</span>}
              </button>
            );
          })
        )}
      </div>
      <div className="chat-picker__foot">
        {tr(chatText.picker.count, { n: tab.currentContext.length, limit: CONTEXT_LIMIT }, language)}
        {full && <span className="chat-gold"> {tr(chatText.picker.limit, undefined, language)}</span>}
      </div>
    </div>
  );
}

/** The slash commands whose trigger starts with the first word after "/", at most six. */
export function slashMatches(text: string) {
  if (!text.startsWith('/')) return [];
  const word = text.slice(1).split(/\s/)[0].toLowerCase();
  if (text.slice(1).includes(' ')) return [];
  return CHAT_SLASH_COMMANDS.filter((c) => c.trigger.startsWith(word)).slice(0, 6);
}

export const Composer = forwardRef<ComposerHandle, { tab: ChatTab; wide: boolean }>(function Composer({ tab, wide }, ref) {
  const language = useLanguage();
  const chatMode = useChatStore((s) => s.chatMode);
  const useSearch = useChatStore((s) => s.useSearch);
  const [text, setText] = useState('');
  const [focused, setFocused] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [slashIndex, setSlashIndex] = useState(0);
  const [fileError, setFileError] = useState<string | null>(null);
  const box = useRef<HTMLTextAreaElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const streaming = tab.isStreaming;
  const processing = tab.pendingAttachments.some((a) => a.status === 'PROCESSING');
  const typed = useTypedPlaceholder(!focused && text === '' && !streaming);
  const slash = slashMatches(text);

  useImperativeHandle(ref, () => ({ focus: () => box.current?.focus() }), []);

  // The box grows with its text. Measured at the next frame, where the page is laid out anyway: done
  // at once, sending a question would lay out the whole page a second time inside the same task.
  useEffect(() => {
    const el = box.current;
    if (!el) return;
    const frame = requestAnimationFrame(() => {
      el.style.height = 'auto';
      el.style.height = `${Math.min(el.scrollHeight, MAX_HEIGHT)}px`;
    });
    return () => cancelAnimationFrame(frame);
  }, [text]);

  const send = () => {
    if (streaming || processing || text.trim() === '') return;
    void useChatStore.getState().sendMessage(text);
    setText('');
  };

  const completeSlash = (trigger: string) => {
    setText(`/${trigger} `);
    setSlashIndex(0);
    box.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (slash.length > 0) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setSlashIndex((i) => (i + step + slash.length) % slash.length);
        return;
      }
      if (event.key === 'Tab') {
        event.preventDefault();
        completeSlash(slash[Math.min(slashIndex, slash.length - 1)].trigger);
        return;
      }
    }
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send();
    }
  };

  const pickFiles = (files: File[]) => {
    for (const file of files) {
      const problem = validateAttachment(file);
      if (problem) {
        setFileError(`${file.name}: ${fileErrorText(problem, language)}`);
        return;
      }
    }
    setFileError(null);
    void useChatStore.getState().attachFiles(files);
  };

  const store = useChatStore.getState();
  return (
    <div className="chat-composer" data-onboarding="chat-composer">
      {tab.pendingAttachments.length > 0 && (
        <div className="chat-composer__files">
          {tab.pendingAttachments.map((file) => (
            <AttachmentChip key={file.id} file={file} onRemove={() => store.removeAttachment(file.id)} />
          ))}
          {processing && <span className="chat-muted">{tr(chatText.composer.analyzingFiles, undefined, language)}</span>}
        </div>
      )}
      {fileError && (
        <div className="chat-banner chat-banner--error" role="alert" data-testid="chat-file-error">
          {fileError}
          <button type="button" aria-label={tr(chatText.composer.dismissError, undefined, language)} onClick={() => setFileError(null)}>
            <X size={11} aria-hidden />
          </button>
        </div>
      )}
      {(tab.currentContext.length > 0 || pickerOpen) && (
        <div className="chat-context" data-testid="chat-context">
          {tab.currentContext.map((asset) => (
            <span key={asset.symbol} className="chat-context__chip">
              {asset.symbol}
              <button type="button" aria-label={tr(chatText.composer.removeContext, { symbol: asset.symbol }, language)} onClick={() => store.removeContext(asset.symbol)}>
                <X size={10} aria-hidden />
              </button>
            </span>
          ))}
        </div>
      )}
      {pickerOpen && <AssetPicker tab={tab} onClose={() => setPickerOpen(false)} />}
      {slash.length > 0 && (
        <div className="chat-slash" role="listbox">
          {slash.map((command, n) => (
            <button type="button" role="option" aria-selected={n === slashIndex} key={command.trigger} className={n === slashIndex ? 'is-active' : ''} onClick={() => completeSlash(command.trigger)}>
              <b>/{command.trigger}</b> <span className="chat-muted">{tr(command.hint, undefined, language)}</span>
            </button>
          ))}
          <div className="chat-slash__foot">
            <kbd>Tab</kbd>
            {tr(chatText.composer.slashAutocomplete, undefined, language)} <kbd>↑↓</kbd>
            {tr(chatText.composer.slashNavigate, undefined, language)}
          </div>
        </div>
      )}
      <div className="chat-composer__row">
        <button type="button" title={tr(chatText.composer.addAssets, undefined, language)} disabled={streaming} onClick={() => setPickerOpen((o) => !o)}>
          <Plus size={14} aria-hidden />
        </button>
        <button type="button" title={tr(chatText.composer.attach, undefined, language)} disabled={streaming} onClick={() => fileInput.current?.click()} data-testid="chat-attach" data-onboarding="chat-attach">
          <Paperclip size={14} aria-hidden />
        </button>
        <input
          ref={fileInput}
          type="file"
          hidden
          multiple
          accept={ACCEPT_ATTRIBUTE}
          data-testid="chat-file-input"
          onChange={(e) => {
            pickFiles(Array.from(e.target.files ?? []));
            e.target.value = '';
          }}
        />
        <textarea
          ref={box}
          rows={1}
          className="chat-composer__box"
          data-testid="chat-composer"
          value={text}
          disabled={streaming}
          placeholder={typed || tr(chatText.composer.placeholder, undefined, language)}
          onChange={(e) => {
            setText(e.target.value);
            setSlashIndex(0);
          }}
          onKeyDown={onKeyDown}
          onFocus={() => setFocused(true)}
          onBlur={() => setFocused(false)}
        />
        <button
          type="button"
          className="chat-mode"
          data-onboarding="chat-modes"
          disabled={streaming}
          title={tr(chatMode === 'fast' ? chatText.composer.fastTip : chatText.composer.deepTip, undefined, language)}
          onClick={() => store.setChatMode(chatMode === 'fast' ? 'deep' : 'fast')}
        >
          {chatMode === 'fast' ? <Zap size={13} aria-hidden /> : <Brain size={13} aria-hidden />}
          {wide && tr(chatMode === 'fast' ? chatText.composer.fast : chatText.composer.deep, undefined, language)}
        </button>
        <button
          type="button"
          className={`chat-search${useSearch ? ' is-on' : ''}`}
          aria-pressed={useSearch}
          title={tr(useSearch ? chatText.composer.searchOn : chatText.composer.searchOff, undefined, language)}
          onClick={() => store.setUseSearch(!useSearch)}
        >
          <Globe size={13} aria-hidden />
          {wide && tr(chatText.composer.search, undefined, language)}
        </button>
        {streaming ? (
          <button type="button" className="chat-send" title={tr(chatText.composer.stop, undefined, language)} data-testid="chat-stop" onClick={() => store.stopStreaming()}>
            <Square size={12} aria-hidden />
          </button>
        ) : (
          <button
            type="button"
            className="chat-send"
            data-testid="chat-send"
            disabled={text.trim() === '' || processing}
            title={tr(processing ? chatText.composer.waitFiles : chatText.composer.send, undefined, language)}
            onClick={send}
          >
            <ArrowUp size={14} aria-hidden />
          </button>
        )}
      </div>
    </div>
  );
});


