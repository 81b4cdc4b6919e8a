// The AI Activity rail: what the AI read and decided, newest first, with more on scroll.
import { Check, PanelRightClose, Sparkles, TriangleAlert, X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { say, useLanguage, type TextPair } from '../../core';
import { formatAge, ageOf, Spinner } from '../../ui';
import { sendIntent, useLayoutStore } from '../../workspace';
import { ActivityIcon } from './ActivityIcon';
import { scrubProviderNames } from './scrub';
import { isLive, type ActivityItem } from './merge';
import { activityStore, useActivity } from './store';
import { ACTIVITY_TEXT as T } from './texts';
import './activity.css';

/** How close to the end a scroll asks for the next page. */
export const LOAD_MORE_WITHIN_PX = 240;

function StatusMark({ status }: { status: string }) {
  if (status === 'running') return <Spinner size={11} />;
  if (status === 'done') return <Check size={12} className="act-ok" aria-label="done" />;
  if (status === 'vetoed') return <TriangleAlert size={12} className="act-warn" aria-label="vetoed" />;
  if (status === 'failed') return <X size={12} className="act-bad" aria-label="failed" />;
  return null;
}

export function openActivity(item: ActivityItem): void {
  if (!item.seen) activityStore.getState().markSeen(item.id);
  if (isLive(item)) sendIntent('vexa:open-activity-detail', { activity: item });
  else sendIntent('vexa:open-activity-detail', { activityId: item.id });
}

export default function ActivityRail() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const items = useActivity((s) => s.items);
  const hydrated = useActivity((s) => s.hydrated);
  const loading = useActivity((s) => s.loading);
  const unseen = useActivity((s) => s.unseenCount);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    void activityStore.getState().hydrate();
  }, []);
  const running = items.some((i) => i.status === 'running');
  const onScroll = () => {
    const el = list.current;
    if (el && el.scrollHeight - el.scrollTop - el.clientHeight <= LOAD_MORE_WITHIN_PX) void activityStore.getState().loadMore();
  };

  return (
    <div className="act-rail" data-testid="activity-rail">
      <header className="act-rail__head">
        <span className="act-spark">
          <Sparkles size={14} aria-hidden />
          {running && <span className="act-pulse" />}
        </span>
        <h2>{t(T.title)}</h2>
        <span className="act-muted">{t(running ? T.working : T.onDemand)}</span>
        {unseen > 0 && <span className="act-badge">{t(T.unseen, { n: unseen })}</span>}
        <span className="act-grow" />
        <button type="button" className="act-icon-button" title={t(T.hide)} aria-label={t(T.hide)} onClick={() => useLayoutStore.getState().toggleActivityRail()}>
          <PanelRightClose size={14} aria-hidden />
        </button>
      </header>
      <div className="act-list" ref={list} onScroll={onScroll}>
        {items.map((item) => (
          <button
            key={item.id}
            type="button"
            title={scrubProviderNames(item.verb)}
            className={`act-item${item.seen ? '' : ' act-item--unseen'}${item.kind === 'decision' ? ' act-item--decision' : ''}`}
            onClick={() => openActivity(item)}
            data-testid="activity-item"
          >
            <ActivityIcon name={item.icon} />
            <span className="act-verb">{scrubProviderNames(item.verb)}</span>
            {item.ticker && <span className="act-chip">{item.ticker}</span>}
            <StatusMark status={item.status} />
            <span className="act-muted act-time">{formatAge(ageOf(item.occurredAt), language, { missing: '--' })}</span>
          </button>
        ))}
        {loading && <p className="act-muted act-note">{t(T.loading)}</p>}
        {hydrated && !loading && items.length === 0 && (
          <div className="act-empty">
            <p>{t(T.empty)}</p>
            <p className="act-muted">{t(T.emptyHint)}</p>
          </div>
        )}
      </div>
      <footer className="act-footer act-muted">{t(T.footer)}</footer>
    </div>
  );
}
