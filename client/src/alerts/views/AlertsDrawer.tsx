// The alerts drawer from the right: the rules (unread first) with their actions, and the price
// alerts the assistant created. Price alerts live here until the settings panel exists.
import { lazy, Suspense, useEffect, useState } from 'react';
import { RefreshCw, X } from 'lucide-react';
import { formatClock, formatShortDate, Spinner } from '../../ui';
import { say, useLanguage } from '../../core';
import { describeRule } from '../model/describe';
import { drawerOrder } from '../model/rules';
import type { AlertRule } from '../model/types';
import { alertRulesStore, useAlertRules } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';

const PriceAlertsSection = lazy(() => import('./PriceAlertsSection'));

type Tab = 'rules' | 'price';

export function AlertsDrawer({ onClose, onNewAlert }: { onClose(): void; onNewAlert(): void }) {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }, values?: Record<string, string | number>) => say(pair, values, language);
  const [tab, setTab] = useState<Tab>('rules');
  const rules = useAlertRules((s) => s.rules);
  const isLoaded = useAlertRules((s) => s.isLoaded);
  const unread = useAlertRules((s) => s.unreadTriggeredIds);
  useEffect(() => {
    void alertRulesStore.getState().load();
  }, []);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  const ordered = drawerOrder(rules, unread);

  return (
    <div className="al-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <aside className="al-drawer" role="dialog" aria-label={t(T.drawer.title)} data-testid="alerts-drawer">
        <header className="al-drawer__head">
          <h2>{t(T.drawer.title)}</h2>
          {unread.size > 0 && <span className="al-badge">{t(T.drawer.unread, { n: unread.size })}</span>}
          <span className="al-grow" />
          <button type="button" className="al-icon-button" title={t(T.drawer.refresh)} aria-label={t(T.drawer.refresh)} onClick={() => void alertRulesStore.getState().refresh()}>
            <RefreshCw size={13} aria-hidden />
          </button>
          <button type="button" className="al-icon-button" title={t(T.drawer.close)} aria-label={t(T.drawer.close)} onClick={onClose}>
            <X size={14} aria-hidden />
          </button>
        </header>
        <div className="al-tabs" role="tablist">
          {(['rules', 'price'] as const).map((id) => (
            <button key={id} type="button" role="tab" aria-selected={tab === id} className={tab === id ? 'is-active' : ''} onClick={() => setTab(id)}>
              {t(id === 'rules' ? T.drawer.rulesTab : T.drawer.priceAlertsTab)}
            </button>
          ))}
        </div>
        {tab === 'rules' ? (
          <>
            <div className="al-bar">
              <button type="button" className="al-primary" onClick={onNewAlert}>
                {t(T.drawer.newAlert)}
              </button>
              {unread.size > 0 && (
                <button type="button" onClick={() => alertRulesStore.getState().acknowledgeAll()}>
                  {t(T.drawer.markAllRead)}
                </button>
              )}
            </div>
            <div className="al-list">
              {!isLoaded && <p className="al-muted">{t(T.drawer.loading)}</p>}
              {isLoaded && ordered.length === 0 && (
                <div className="al-empty">
                  <p>{t(T.drawer.empty)}</p>
                  <p className="al-muted">{t(T.drawer.emptyHint)}</p>
                </div>
              )}
              {ordered.map((rule) => (
                <RuleRow key={rule.id} rule={rule} unread={unread.has(rule.id)} />
              ))}
            </div>
          </>
        ) : (
          <div className="al-list">
            <Suspense fallback={<Spinner />}>
              <PriceAlertsSection />
            </Suspense>
          </div>
        )}
      </aside>
    </div>
  );
}

function RuleRow({ rule, unread }: { rule: AlertRule; unread: boolean }) {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }, values?: Record<string, string | number>) => say(pair, values, language);
  const [busy, setBusy] = useState(false);
  const run = (action: (id: string) => Promise<unknown>) => async (event: React.MouseEvent) => {
    event.stopPropagation();
    setBusy(true);
    try {
      await action(rule.id);
    } catch {
      // The store has put the rule back; the row shows it as it was.
    } finally {
      setBusy(false);
    }
  };
  const store = alertRulesStore.getState();
  const status = rule.status in T.drawer.status ? rule.status : 'ACTIVE';

  return (
    <div
      className={`al-row${unread ? ' al-row--unread' : ''}`}
      data-testid={`alert-rule-${rule.symbol}`}
      onClick={() => unread && store.acknowledge(rule.id)}
    >
      <div className="al-row__head">
        <b>{rule.symbol}</b>
        <span className={`al-chip al-chip--${status.toLowerCase()}`}>{t(T.drawer.status[status])}</span>
        {rule.triggerCount > 0 && <span className="al-count">×{rule.triggerCount}</span>}
      </div>
      <div className="al-row__desc">{describeRule(rule, language)}</div>
      {rule.triggeredAt && (
        <div className="al-muted">{t(T.drawer.lastFired, { time: `${formatShortDate(rule.triggeredAt, { year: true })} ${formatClock(rule.triggeredAt)}` })}</div>
      )}
      <div className="al-row__actions">
        {rule.status === 'ACTIVE' && (
          <button type="button" disabled={busy} onClick={run(store.pause)}>
            {t(T.drawer.pause)}
          </button>
        )}
        {(rule.status === 'PAUSED' || rule.status === 'TRIGGERED') && (
          <button type="button" disabled={busy} onClick={run(store.resume)}>
            {t(T.drawer.rearm)}
          </button>
        )}
        <button type="button" disabled={busy} onClick={run(store.archive)}>
          {t(T.drawer.archive)}
        </button>
      </div>
    </div>
  );
}
