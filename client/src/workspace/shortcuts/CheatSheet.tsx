import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Keyboard, X } from 'lucide-react';
import { fill, pick, platformFlags, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { cheatSheetSections, filterSheet, SHEET_TEXT as T } from './cheatSheet';
import { useCheatSheetStore } from './useCheatSheetStore';

export function CheatSheet() {
  const language = useLanguage();
  const open = useCheatSheetStore((s) => s.open);
  const [text, setText] = useState('');
  const mod = platformFlags.modifierSymbol;
  const sections = useMemo(() => filterSheet(cheatSheetSections(mod, language), text), [mod, language, text]);
  const search = useRef<HTMLInputElement>(null);
  // The dialog takes the focus when it opens; the search field takes it back.
  useEffect(() => {
    if (open) search.current?.focus();
  }, [open]);
  const close = useCallback(() => {
    setText('');
    useCheatSheetStore.getState().close();
  }, []);
  if (!open) return null;

  return (
    <Modal onClose={close} labelledBy="cheat-sheet-title" className="wss">
      <div className="wss__head">
        <Keyboard size={16} aria-hidden />
        <h2 id="cheat-sheet-title">{pick(T.title, language)}</h2>
        <kbd className="wss__chip">{mod}+?</kbd>
        <button type="button" className="modal-close" aria-label={pick({ en: 'Close', es: 'Cerrar' }, language)} onClick={close}>
          <X size={16} aria-hidden />
        </button>
      </div>
      <input
        ref={search}
        className="wss__search"
        placeholder={pick(T.search, language)}
        value={text}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="wss__body" data-testid="cheat-sheet">
        {sections.length === 0 && <p className="wss__empty">{fill(pick(T.noMatch, language), { text })}</p>}
        {sections.map((section) => (
          <section key={section.title} className="wss__section">
            <h3>{section.title}</h3>
            <ul>
              {section.entries.map((entry) => (
                <li key={entry.description + entry.combos.flat().join()}>
                  <span className="wss__keys">
                    {entry.combos.map((combo, i) => (
                      <span key={i} className="wss__combo">
                        {i > 0 && <span className="wss__then">{pick(T.then, language)}</span>}
                        {combo.map((key, k) => (
                          <span key={k}>
                            {k > 0 && <span className="wss__plus">+</span>}
                            <kbd>{key}</kbd>
                          </span>
                        ))}
                      </span>
                    ))}
                  </span>
                  <span className="wss__desc">{entry.description}</span>
                </li>
              ))}
            </ul>
          </section>
        ))}
      </div>
      <p className="wss__foot">
        {pick(T.footer, language)} <kbd>Esc</kbd>
        {pick(T.close, language)}
      </p>
    </Modal>
  );
}
