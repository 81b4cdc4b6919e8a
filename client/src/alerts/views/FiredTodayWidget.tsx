// Dashboard widget "Alerts Fired Today": rules fired since the previous launch, five at most.
import { useEffect, useState } from 'react';
import { say, useLanguage, type TextPair } from '../../core';
import { sendIntent } from '../../workspace';
import { describeRule } from '../model/describe';
import { firedSince, widgetAge, widgetCutoff } from '../model/rules';
import { previousLaunchTime } from '../install';
import { useAlertRules } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';
import './alerts.css';

const ROWS = 5;
const open = () => sendIntent('vexa:open-alerts-drawer');

export default function FiredTodayWidget() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const rules = useAlertRules((s) => s.rules);
  const isLoaded = useAlertRules((s) => s.isLoaded);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  const fired = firedSince(rules, widgetCutoff(previousLaunchTime(), now));
  const age = (time: string | null) => {
    const a = widgetAge(time, now);
    if (!a) return '—';
    return t(a.unit === 'm' ? T.widget.minutes : a.unit === 'h' ? T.widget.hours : T.widget.days, { n: a.n });
  };

  return (
    <div className="al-widget" data-testid="alerts-fired-today">
      <div className="al-widget__head">
        <span>
          {t(T.widget.header)} <b>{fired.length}</b>
        </span>
        <button type="button" className="al-link" onClick={open}>
          {t(T.widget.viewAll)}
        </button>
      </div>
      {!isLoaded ? (
        [0, 1, 2].map((i) => <div key={i} className="al-widget__placeholder" />)
      ) : fired.length === 0 ? (
        <p className="al-muted">{t(T.widget.empty)}</p>
      ) : (
        <ul className="al-widget__list">
          {fired.slice(0, ROWS).map((rule) => (
            <li key={rule.id}>
              <button type="button" onClick={open}>
                <span>{describeRule(rule, language)}</span>
                <span className="al-muted">{age(rule.triggeredAt)}</span>
              </button>
            </li>
          ))}
          {fired.length > ROWS && <li className="al-muted">{t(T.widget.more, { n: fired.length - ROWS })}</li>}
        </ul>
      )}
    </div>
  );
}
