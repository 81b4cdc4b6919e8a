import { useCallback, useEffect, useState } from 'react';
import { Keyboard, X } from 'lucide-react';
import { fill, pick, platformFlags, useLanguage } from '../../core';
import { SHEET_TEXT as T } from './cheatSheet';
import { dismissHint, hintShouldShow } from './hint';
import { useCheatSheetStore } from './useCheatSheetStore';

/** The corner hint of the first few starts; pressing it, its ×, or Escape ends it for good. */
export function CheatSheetHint() {
  const language = useLanguage();
  const [shown, setShown] = useState(hintShouldShow);
  const dismiss = useCallback(() => {
    dismissHint();
    setShown(false);
  }, []);

  useEffect(() => {
    if (!shown) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      // An Escape that closed something else (the palette, a menu) is not meant for the hint.
      setTimeout(() => {
        if (!event.defaultPrevented) dismiss();
      }, 0);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [shown, dismiss]);

  if (!shown) return null;
  const keys = `${platformFlags.modifierSymbol}+?`;
  return (
    <div className="wsh" data-testid="cheat-sheet-hint">
      <button
        type="button"
        className="wsh__open"
        onClick={() => {
          dismiss();
          useCheatSheetStore.getState().openSheet();
        }}
      >
        <Keyboard size={13} aria-hidden />
        {fill(pick(T.hint, language), { keys })}
      </button>
      <button type="button" className="wsh__close" aria-label={pick(T.dismissHint, language)} title={pick(T.dismissHint, language)} onClick={dismiss}>
        <X size={12} aria-hidden />
      </button>
    </div>
  );
}
