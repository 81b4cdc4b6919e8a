import { useMemo } from 'react';
import { platformFlags, say, useLanguage } from '../../core';
import { cheatSheetSections } from '../../workspace';
import { platformKey } from '../model/shortcutKeys';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

/** Cards of the palette's shortcut table, with each key in the platform's own name. */
export function ShortcutsSection() {
  const language = useLanguage();
  const apple = platformFlags.hasAppleKeyboard;
  const groups = useMemo(() => cheatSheetSections(platformKey('Ctrl', apple), language), [apple, language]);
  return (
    <Section id="shortcuts" title={say(T.shortcuts.title, undefined, language)}>
      {platformFlags.isIOSLike && <p className="stg-muted">{say(T.shortcuts.touchNote, undefined, language)}</p>}
      <div className="stg-shortcuts">
        {groups.map((group) => (
          <div key={group.title} className="stg-card stg-shortcuts__card">
            <h4>{group.title}</h4>
            <ul>
              {group.entries.map((entry, i) => (
                <li key={i}>
                  <span>{entry.description}</span>
                  <span className="stg-keys">
                    {entry.combos.map((combo, c) => (
                      <span key={c} className="stg-keys__combo">
                        {combo.map((key, k) => (
                          <kbd key={k}>{platformKey(key, apple)}</kbd>
                        ))}
                      </span>
                    ))}
                  </span>
                </li>
              ))}
            </ul>
          </div>
        ))}
      </div>
    </Section>
  );
}
