// "Economic Events": the overview's economic calendar, the important releases by default.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { formatShortDate, useNow } from '../../ui';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { daysUntilNewYork } from './calendarDates';
import { effectiveImportance, hasFigures, readEvents } from './events';
import { CAL_TEXT } from './texts';
import '../market.css';

const DOT = { high: '#ef4444', medium: '#eab308', low: '#6b7280' } as const;

export default function EconomicEventsWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const raw = useDashboardStore((s) => s.data?.economicCalendar);
  const [showAll, setShowAll] = useState(false);
  const now = useNow(60_000);
  const events = readEvents(raw).map((e) => ({ ...e, importance: effectiveImportance(e) }));
  const shown = showAll ? events : events.filter((e) => e.importance !== 'low');
  const figures = hasFigures(shown);
  const dayText = (date: string) => {
    const days = daysUntilNewYork(date, now);
    return days === 0 ? t(CAL_TEXT.today) : days === 1 ? t(CAL_TEXT.tomorrow) : formatShortDate(date.length === 10 ? `${date}T12:00:00Z` : date);
  };
  return (
    <div className="mkt-widget" data-testid="economic-events">
      <div className="mkt-toolbar">
        <span className="mkt-spacer" />
        <button type="button" className="mkt-tab" onClick={() => setShowAll((v) => !v)}>
          {t(showAll ? CAL_TEXT.events.highMedOnly : CAL_TEXT.events.showAll)}
        </button>
      </div>
      <div className="mkt-widget__body">
        {events.length === 0 ? (
          <div className="mkt-empty">{t(CAL_TEXT.events.empty)}</div>
        ) : shown.length === 0 ? (
          <div className="mkt-empty">{t(CAL_TEXT.events.filteredOut)}</div>
        ) : (
          <table className="mkt-table">
            <thead>
              <tr>
                <th>{t(CAL_TEXT.date)}</th>
                <th>{t(CAL_TEXT.event)}</th>
                {figures && (
                  <>
                    <th>{t(CAL_TEXT.prev)}</th>
                    <th>{t(CAL_TEXT.fcst)}</th>
                    <th>{t(CAL_TEXT.act)}</th>
                  </>
                )}
              </tr>
            </thead>
            <tbody>
              {shown.map((e, i) => (
                <tr key={`${e.date}-${e.name}-${i}`} data-testid="economic-event" data-importance={e.importance}>
                  <td className="mkt-mono">{dayText(e.date)}</td>
                  <td>
                    <span className="mkt-dot mkt-dot--6" style={{ background: DOT[e.importance] }} /> {e.name}
                  </td>
                  {figures && (
                    <>
                      <td className="mkt-mono">{e.previous ?? '—'}</td>
                      <td className="mkt-mono">{e.forecast ?? '—'}</td>
                      <td className="mkt-mono">{e.actual ?? '—'}</td>
                    </>
                  )}
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </div>
    </div>
  );
}
