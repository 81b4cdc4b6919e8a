import { useState } from 'react';
import { fill, pick, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { DASHBOARD_TEMPLATES, OFFERED_TEMPLATE_IDS, resolveWorkspaceIcon } from '../../workspace';
import { widgetSummary } from '../model/widgetNames';
import { continueWithDesk } from '../state/continueDesk';
import { ONBOARDING_TEXT as T, TOURS_TEXT } from '../texts';
import '../onboarding.css';

const OFFERED = DASHBOARD_TEMPLATES.filter((t) => (OFFERED_TEMPLATE_IDS as readonly string[]).includes(t.id));

/** The one-time first-run screen: pick a preset desk, then the terminal opens on it. */
export function DeskScreen() {
  const language = useLanguage();
  const [chosen, setChosen] = useState('macro');
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    setBusy(true);
    try {
      await continueWithDesk(chosen);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="onb-desk" data-testid="desk-screen">
      <div className="onb-desk__inner">
        <h1>{pick(T.pickDeskHeading, language)}</h1>
        <p className="onb-muted">{pick(T.pickDeskSubheading, language)}</p>
        <div className="onb-desk__cards" role="radiogroup" aria-label={pick(T.pickDeskHeading, language)}>
          {OFFERED.map((template) => {
            const { Icon } = resolveWorkspaceIcon(template.icon);
            const { names, rest } = widgetSummary(
              template.layout.map((box) => box.id),
              language,
            );
            const selected = template.id === chosen;
            return (
              <button
                key={template.id}
                type="button"
                role="radio"
                aria-checked={selected}
                data-template={template.id}
                className={`onb-desk__card${selected ? ' is-selected' : ''}`}
                onClick={() => setChosen(template.id)}
              >
                <span className="onb-desk__card-head">
                  <Icon size={20} aria-hidden />
                  <strong>{pick({ en: template.name, es: template.nameEs }, language)}</strong>
                  <span className="onb-muted">{fill(pick(T.widgets, language), { n: template.layout.length })}</span>
                </span>
                <span className="onb-desk__text">{pick({ en: template.description, es: template.descriptionEs }, language)}</span>
                <span className="onb-desk__chips">
                  {names.map((name) => (
                    <span key={name} className="onb-chip">
                      {name}
                    </span>
                  ))}
                  {rest > 0 && <span className="onb-chip">{fill(pick(TOURS_TEXT.more, language), { n: rest })}</span>}
                </span>
              </button>
            );
          })}
        </div>
        <button type="button" className="btn btn--primary onb-desk__continue" disabled={busy} onClick={() => void submit()}>
          {busy && <Spinner size={13} />}
          <span>{pick(T.continue, language)}</span>
        </button>
      </div>
    </div>
  );
}
