// The quick-add dialog, opened by the "vexa:open-watchlist-quickadd" intent (the palette's
// /watchlist, the overnight movers widget). Typed text goes through the palette's aliases and
// class guess: "gold" becomes GC=F, a commodity.
import { useEffect, useRef, useState } from 'react';
import { say, useLanguage } from '../../core';
import { resolveTypedSymbol } from '../../market';
import { Modal } from '../../ui';
import { useWindowEvent } from '../../workspace';
import { checkedSymbol } from '../model/groups';
import { useAssetStore } from '../state/useAssetStore';
import { WL_TEXT as T } from '../texts';

/** Adds typed text to the active list; false when it is not a symbol. */
export function quickAdd(text: string): boolean {
  const { symbol, type } = resolveTypedSymbol(text.trim());
  if (!checkedSymbol(symbol)) return false;
  void useAssetStore.getState().addToWatchlist({ symbol, name: symbol, type });
  return true;
}

export function QuickAddHost() {
  const [open, setOpen] = useState<{ prefill: string } | null>(null);
  useWindowEvent('vexa:open-watchlist-quickadd', ({ symbol }) => {
    setOpen({ prefill: typeof symbol === 'string' ? symbol.toUpperCase().slice(0, 24) : '' });
  });
  if (!open) return null;
  return <QuickAddDialog prefill={open.prefill} onClose={() => setOpen(null)} />;
}

function QuickAddDialog({ prefill, onClose }: { prefill: string; onClose(): void }) {
  const language = useLanguage();
  const [text, setText] = useState(prefill);
  const field = useRef<HTMLInputElement>(null);
  // The dialog focuses itself when it opens; the field takes the focus right after.
  useEffect(() => {
    const timer = setTimeout(() => field.current?.focus(), 0);
    return () => clearTimeout(timer);
  }, []);
  const submit = () => {
    if (!text.trim()) return;
    if (quickAdd(text)) {
      setText('');
      onClose();
    }
  };
  return (
    <Modal onClose={onClose} labelledBy="wl-quickadd-title" className="wl-quickadd">
      <h2 id="wl-quickadd-title">{say(T.quickAdd.title, undefined, language)}</h2>
      <input
        ref={field}
        value={text}
        maxLength={40}
        placeholder={say(T.quickAdd.placeholder, undefined, language)}
        onChange={(e) => setText(e.target.value.toUpperCase())}
        onKeyDown={(e) => {
          if (e.key === 'Enter') submit();
        }}
        data-testid="wl-quickadd-field"
      />
      <p className="wl-muted">{say(T.quickAdd.hint, undefined, language)}</p>
      <div className="wl-quickadd__buttons">
        <button type="button" onClick={onClose}>
          {say(T.quickAdd.cancel, undefined, language)}
        </button>
        <button type="button" className="wl-primary" disabled={!text.trim()} onClick={submit} data-testid="wl-quickadd-add">
          {say(T.quickAdd.add, undefined, language)}
        </button>
      </div>
    </Modal>
  );
}
