import { useSyncExternalStore } from 'react';
import { getLocaleOverride, say, setLocaleOverride, subscribeLanguage, useLanguage, type LocaleOverride } from '../../core';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

const CHOICES: Array<{ value: LocaleOverride; label: keyof typeof T.language; tip: keyof typeof T.language }> = [
  { value: 'auto', label: 'auto', tip: 'autoTip' },
  { value: 'en', label: 'english', tip: 'englishTip' },
  { value: 'es', label: 'spanish', tip: 'spanishTip' },
];

/** The stored language choice; every view redraws at once because the language store tells them. */
export function LanguageSection() {
  const language = useLanguage();
  const choice = useSyncExternalStore(subscribeLanguage, getLocaleOverride, getLocaleOverride);
  return (
    <Section id="language" title={say(T.language.title, undefined, language)}>
      <p className="stg-muted">{say(T.language.text, undefined, language)}</p>
      <div className="stg-segmented" role="radiogroup" aria-label={say(T.language.group, undefined, language)}>
        {CHOICES.map((c) => (
          <button
            key={c.value}
            type="button"
            role="radio"
            aria-checked={choice === c.value}
            className={`stg-segmented__choice${choice === c.value ? ' is-active' : ''}`}
            title={say(T.language[c.tip], undefined, language)}
            onClick={() => setLocaleOverride(c.value)}
          >
            {say(T.language[c.label], undefined, language)}
          </button>
        ))}
      </div>
    </Section>
  );
}
