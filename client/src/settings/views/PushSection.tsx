import { useState } from 'react';
import { applyPushSwitch } from '../../assistant';
import { KEYS, pushMessagingConfigured, readText, say, useLanguage, writeText } from '../../core';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

/** Push for this computer, on or off; the page shows it only where push can run at all. */
export function PushSection() {
  const language = useLanguage();
  const [on, setOn] = useState(() => readText(KEYS.desktopPushEnabled) === 'true');
  const toggle = (next: boolean) => {
    writeText(KEYS.desktopPushEnabled, next ? 'true' : 'false');
    setOn(next);
    applyPushSwitch();
  };
  return (
    <Section id="push" title={say(T.sections.push, undefined, language)}>
      <label className="stg-switch">
        <input type="checkbox" role="switch" checked={on && pushMessagingConfigured} disabled={!pushMessagingConfigured} onChange={(e) => toggle(e.target.checked)} />
        <span>{say(T.push.switchLabel, undefined, language)}</span>
      </label>
      <p className="stg-muted">{say(T.push.text, undefined, language)}</p>
      <p className="stg-muted">{say(pushMessagingConfigured ? T.push.configured : T.push.notConfigured, undefined, language)}</p>
      {!pushMessagingConfigured && <p className="stg-muted">{say(T.push.permission, undefined, language)}</p>}
    </Section>
  );
}
