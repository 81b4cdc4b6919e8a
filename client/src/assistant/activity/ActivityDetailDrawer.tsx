// The detail of one activity step, opened by "vexa:open-activity-detail": a live item comes whole,
// a server item by id and is fetched. Every AI text is shown as text, with vendor names scrubbed.
import { useEffect, useState } from 'react';
import { X } from 'lucide-react';
import { say, useLanguage, type TextPair } from '../../core';
import { ageOf, formatAge, Spinner } from '../../ui';
import { useWindowEvent } from '../../workspace';
import { activityItemsOf, type ActivityItem } from './merge';
import { scrubProviderNames as scrub } from './scrub';
import { activityStore } from './store';
import { ACTIVITY_TEXT as T } from './texts';
import './activity.css';

type Opened = { item: ActivityItem | null; id: string | null; key: number };

const ACTION_CLASS: Record<string, string> = { BUY: 'act-ok', SELL: 'act-bad', VETOED: 'act-gold' };

export function ActivityDetailHost() {
  const [opened, setOpened] = useState<Opened | null>(null);
  useWindowEvent('vexa:open-activity-detail', ({ activity, activityId }) => {
    const [item] = activityItemsOf(activity ? [activity] : []);
    if (item) setOpened({ item, id: null, key: Date.now() });
    else if (typeof activityId === 'string' && activityId) setOpened({ item: null, id: activityId, key: Date.now() });
  });
  if (!opened) return null;
  return <ActivityDetailDrawer key={opened.key} initial={opened.item} id={opened.id} onClose={() => setOpened(null)} />;
}

function ActivityDetailDrawer({ initial, id, onClose }: { initial: ActivityItem | null; id: string | null; onClose(): void }) {
  const language = useLanguage();
  const t = (pair: TextPair) => say(pair, undefined, language);
  const [item, setItem] = useState<ActivityItem | null>(initial);
  const [loading, setLoading] = useState(Boolean(id));
  useEffect(() => {
    if (!id) return;
    let live = true;
    void activityStore
      .getState()
      .fetchDetail(id)
      .then((found) => {
        if (!live) return;
        setItem(found);
        setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [id]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);
  const detail = item?.detail;

  return (
    <div className="act-backdrop" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <aside className="act-drawer" role="dialog" aria-label={item ? scrub(item.verb) : t(T.detail.fallbackTitle)} data-testid="activity-detail">
        <header className="act-drawer__head">
          <h2>{item ? scrub(item.verb) : t(T.detail.fallbackTitle)}</h2>
          <button type="button" className="act-icon-button" title={t(T.detail.close)} aria-label={t(T.detail.close)} onClick={onClose}>
            <X size={14} aria-hidden />
          </button>
        </header>
        <div className="act-drawer__body">
          {loading && (
            <p className="act-muted">
              <Spinner size={12} /> {t(T.loading)}
            </p>
          )}
          {item && (
            <>
              <p>
                {item.ticker && <span className="act-chip">{item.ticker}</span>}{' '}
                <span className="act-muted">{formatAge(ageOf(item.occurredAt), language, { missing: '--' })}</span>
              </p>
              {detail ? (
                <>
                  {detail.stanceLabel && <p className={`act-stance ${ACTION_CLASS[detail.action ?? ''] ?? 'act-muted'}`}>{scrub(detail.stanceLabel)}</p>}
                  {detail.thesis && <p className="act-thesis">{scrub(detail.thesis)}</p>}
                  {Array.isArray(detail.signals) && detail.signals.length > 0 && (
                    <section>
                      <h3>{t(T.detail.signals)}</h3>
                      <ul>
                        {detail.signals.map((s, n) => (
                          <li key={n}>
                            {scrub(`${s.name ?? ''}: ${String(s.value ?? '')}`)}
                            {s.source && <span className="act-muted"> · {scrub(s.source)}</span>}
                          </li>
                        ))}
                      </ul>
                    </section>
                  )}
                  {Array.isArray(detail.riskFactors) && detail.riskFactors.length > 0 && (
                    <section>
                      <h3>{t(T.detail.risks)}</h3>
                      <ul>
                        {detail.riskFactors.map((r, n) => (
                          <li key={n}>{scrub(String(r))}</li>
                        ))}
                      </ul>
                    </section>
                  )}
                  {Array.isArray(detail.guardFailures) && detail.guardFailures.length > 0 && (
                    <section className="act-gold">
                      <h3>{t(T.detail.rejected)}</h3>
                      <ul>
                        {detail.guardFailures.map((g, n) => (
                          <li key={n}>{scrub(String(g))}</li>
                        ))}
                      </ul>
                    </section>
                  )}
                </>
              ) : item.outputPreview ? (
                <section>
                  <h3>{t(T.detail.read)}</h3>
                  <pre className="act-preview">{scrub(item.outputPreview)}</pre>
                </section>
              ) : (
                <p className="act-muted">{t(T.detail.none)}</p>
              )}
            </>
          )}
        </div>
        <footer className="act-footer act-muted">{t(T.detail.footer)}</footer>
      </aside>
    </div>
  );
}
