import { useEffect, useState } from 'react';
import { Keyboard, X } from 'lucide-react';
import { pick, platformFlags, useLanguage } from '../../core';
import { fill } from '../text/fill';
import { SHEET_TEXT as T } from './cheatSheet';
import { dismissHint, hintShouldShow } from './hint';
import { useCheatSheetStore } from './useCheatSheetStore';

/** The corner hint of the first few starts; opening the sheet or dismissing it ends it for good. */
export function CheatSheetHint() {
  const language = useLanguage();
  const [shown, setShown] = useState(hintShouldShow);
  const dismiss = () => {
    dismissHint();
    setShown(false);
  };

  useEffect(() => {
    if (!shown) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      dismiss();
    };
    window.addEventListener('keydown', onKey);
    const unsubscribe = useCheatSheetStore.subscribe((s) => s.open && dismiss());
    return () => {
      window.removeEventListener('keydown', onKey);
      unsubscribe();
    };
  }, [shown]);

  if (!shown) return null;
  const keys = `${platformFlags.modifierSymbol}+?`;
  return (
    <div className="wsh" data-testid="cheat-sheet-hint">
      <button type="button" className="wsh__open" onClick={() => useCheatSheetStore.getState().openSheet()}>
        <Keyboard size={13} aria-hidden />
        {fill(pick(T.hint, language), { keys })}
      </button>
      <button type="button" className="wsh__close" aria-label={pick(T.dismissHint, language)} title={pick(T.dismissHint, language)} onClick={dismiss}>
        <X size={12} aria-hidden />
      </button>
    </div>
  );
}
