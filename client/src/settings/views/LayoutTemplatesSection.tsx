import { useState } from 'react';
import { LayoutTemplate } from 'lucide-react';
import { KEYS, readText, removeKey, say, useLanguage, writeText } from '../../core';
import { sendWindowEvent } from '../../workspace';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

/** The template picker, and the switch for the daily move to the "Today" workspace. */
export function LayoutTemplatesSection() {
  const language = useLanguage();
  const [todayOn, setTodayOn] = useState(() => readText(KEYS.todayAutoloadDisabled) !== '1');
  const toggleToday = (on: boolean) => {
    if (on) removeKey(KEYS.todayAutoloadDisabled);
    else writeText(KEYS.todayAutoloadDisabled, '1');
    setTodayOn(on);
  };
  return (
    <Section id="layout-templates" title={say(T.templates.title, undefined, language)}>
      <div className="stg-row">
        <button type="button" className="btn btn--secondary btn--small" onClick={() => sendWindowEvent('vexa:open-template-picker')}>
          <LayoutTemplate size={13} aria-hidden />
          <span>{say(T.templates.browse, undefined, language)}</span>
        </button>
        <span className="stg-muted">{say(T.templates.text, undefined, language)}</span>
      </div>
      <label className="stg-switch">
        <input type="checkbox" role="switch" checked={todayOn} onChange={(e) => toggleToday(e.target.checked)} />
        <span>{say(T.templates.today, undefined, language)}</span>
      </label>
    </Section>
  );
}
