// "System Status": asks the backend's four service groups at once when the panel opens and on
// "Refresh"; each group settles on its own, so one failing group never hides the others.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Activity, ChevronDown, ChevronRight } from 'lucide-react';
import { API_URL, pick, say, useLanguage, type Language } from '../../core';
import { fetchStatusGroup } from './fetchStatus';
import { checkedAgeNow, hasIssues, overallState, serviceTotals, STATUS_GROUPS, type CheckedAge, type GroupCheck } from './statusCheck';
import { STATUS_TEXT } from './texts';
import '../market.css';

const PENDING: GroupCheck = { state: 'pending' };

export default function StatusPanel() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const [checks, setChecks] = useState<GroupCheck[]>(() => STATUS_GROUPS.map(() => PENDING));
  const [running, setRunning] = useState(true);
  const [checkedAt, setCheckedAt] = useState<number | null>(null);
  const [open, setOpen] = useState<Record<string, boolean>>({});
  const run = useRef(0);
  const alive = useRef(true);

  // Asks the four groups; the state starts out (or was just put back to) checking and pending.
  const ask = useCallback(() => {
    const id = ++run.current;
    const settle = (index: number, result: GroupCheck) => {
      if (!alive.current || run.current !== id) return;
      setChecks((list) => list.map((c, i) => (i === index ? result : c)));
      // A group that answers with issues opens by itself.
      if (hasIssues(result)) setOpen((o) => ({ ...o, [STATUS_GROUPS[index].id]: true }));
    };
    const requests = STATUS_GROUPS.map((group, index) =>
      fetchStatusGroup(group.id).then(
        (reply) => settle(index, { state: 'ok', reply }),
        (error: unknown) => settle(index, { state: 'error', message: error instanceof Error ? error.message : String(error) }),
      ),
    );
    void Promise.all(requests).then(() => {
      if (!alive.current || run.current !== id) return;
      setCheckedAt(Date.now());
      setRunning(false);
    });
  }, []);

  const check = () => {
    setRunning(true);
    setChecks(STATUS_GROUPS.map(() => PENDING));
    ask();
  };

  useEffect(() => {
    alive.current = true;
    ask();
    return () => {
      alive.current = false;
    };
  }, [ask]);

  const overall = overallState(checks);
  const totals = serviceTotals(checks);
  const summary = overall === 'pending' ? STATUS_TEXT.summaryPending : overall === 'ok' ? STATUS_TEXT.summaryOk : STATUS_TEXT.summaryDegraded;
  // Worked out on each redraw only: no timer keeps this text moving.
  const age = checkedAt === null ? null : checkedAgeNow(checkedAt);

  return (
    <div className="mkt-status" data-testid="status-panel">
      <header className="mkt-status__head">
        <Activity size={16} aria-hidden />
        <h2>{t(STATUS_TEXT.title)}</h2>
        <span className="mkt-spacer" />
        <button type="button" className="mkt-tab mkt-tab--on" onClick={check} disabled={running}>
          {t(running ? STATUS_TEXT.checking : STATUS_TEXT.refresh)}
        </button>
      </header>
      <div className="mkt-status__summary" data-testid="status-summary">
        <span className={`mkt-dot mkt-dot--7 mkt-status__dot--${overall}`} />
        <div>
          <div>{t(summary)}</div>
          {totals.total > 0 && <div className="mkt-muted">{say(STATUS_TEXT.servicesAvailable, totals, language)}</div>}
        </div>
      </div>
      {STATUS_GROUPS.map((group, index) => {
        const c = checks[index];
        const expanded = Boolean(open[group.id]);
        const healthy = c.state === 'ok' && c.reply.ok === c.reply.total;
        const dot = c.state === 'pending' ? 'pending' : healthy ? 'ok' : 'degraded';
        let line: string;
        if (c.state === 'pending') line = t(STATUS_TEXT.checking);
        else if (c.state === 'error') line = t(STATUS_TEXT.failed);
        else if (healthy) line = t(STATUS_TEXT.available);
        else {
          const n = c.reply.total - c.reply.ok;
          line = say(n === 1 ? STATUS_TEXT.issue : STATUS_TEXT.issues, { n }, language);
        }
        return (
          <section key={group.id} className="mkt-status__group" data-testid={`status-group-${group.id}`}>
            <button type="button" className="mkt-status__card" aria-expanded={expanded} onClick={() => setOpen((o) => ({ ...o, [group.id]: !expanded }))}>
              <span className={`mkt-dot mkt-dot--7 mkt-status__dot--${dot}`} />
              <span className="mkt-status__label">{t(group.label)}</span>
              <span className="mkt-muted" data-testid="status-line">
                {line}
              </span>
              <span className="mkt-spacer" />
              {c.state === 'ok' && <span className="mkt-mono" data-testid="status-count">{`${c.reply.ok}/${c.reply.total}`}</span>}
              {expanded ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
            </button>
            {expanded && c.state === 'error' && <div className="mkt-status__detail mkt-down">{say(STATUS_TEXT.unreachable, { message: c.message }, language)}</div>}
            {expanded && c.state === 'ok' && (
              <ul className="mkt-status__services">
                {c.reply.services.map((s, i) => (
                  <li key={`${s.path}-${i}`} className="mkt-status__service" data-testid="status-service">
                    <span className={`mkt-dot mkt-dot--6 mkt-status__dot--${s.ok ? 'ok' : 'degraded'}`} />
                    <span>{s.name}</span>
                    {s.error && <span className="mkt-down">{s.error}</span>}
                    <span className="mkt-spacer" />
                    {s.latencyMs !== null && <span className="mkt-mono mkt-muted">{`${Math.round(s.latencyMs)}ms`}</span>}
                  </li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
      <footer className="mkt-status__foot mkt-muted">
        <span className="mkt-mono">{API_URL}</span>
        {age && (
          <span data-testid="status-checked">
            {checkedText(age, language)}
          </span>
        )}
      </footer>
    </div>
  );
}

function checkedText(age: CheckedAge, language: Language): string {
  if (age.unit === 's') return say(STATUS_TEXT.checkedSeconds, { n: age.n }, language);
  if (age.unit === 'm') return say(STATUS_TEXT.checkedMinutes, { n: age.n }, language);
  const time = new Date(age.at).toLocaleTimeString(language === 'es' ? 'es-ES' : 'en-US', { hour: '2-digit', minute: '2-digit' });
  return say(STATUS_TEXT.checkedAt, { time }, language);
}
