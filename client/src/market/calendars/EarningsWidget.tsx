// "Earnings Calendar" widget: the overview's reports for today, this week or next, grouped by day.
import { useState } from 'react';
import { pick, say, sayCount, useLanguage } from '../../core';
import { useLayoutStore } from '../../workspace';
import { onActivateKey, openAsset } from '../dashboard/openAsset';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { AMC, BMO, countsByDate, inPeriod, isPastDay, localDateText, periodWeekdays, readReports, type EarningsPeriod } from '../earnings/earningsLogic';
import { EARNINGS_TEXT } from '../earnings/texts';
import { DAY_LIMIT, dayGroups, surprise, TODAY_LIMIT } from './earningsDays';
import { CAL_TEXT } from './texts';
import '../market.css';

const PERIODS: Array<[EarningsPeriod, { en: string; es: string }]> = [
  ['today', CAL_TEXT.today],
  ['this-week', CAL_TEXT.earnings.thisWeek],
  ['next-week', CAL_TEXT.earnings.nextWeek],
];

const weekdayLabel = (date: string) =>
  new Intl.DateTimeFormat('en-US', { weekday: 'short', month: 'short', day: 'numeric', timeZone: 'UTC' }).format(Date.parse(`${date}T12:00:00Z`)).replace(',', '');

export default function EarningsWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const raw = useDashboardStore((s) => s.data?.earningsCalendar);
  const [period, setPeriod] = useState<EarningsPeriod>('this-week');
  const now = new Date();
  const all = readReports(raw);
  const rows = all.filter((r) => inPeriod(r, period, now));
  const groups = dayGroups(rows, period === 'today' ? TODAY_LIMIT : DAY_LIMIT);
  const counts = countsByDate(all);
  const today = localDateText(now);
  const openFull = t(CAL_TEXT.earnings.openFull);
  return (
    <div className="mkt-widget" data-testid="earnings-widget">
      <div className="mkt-toolbar">
        {PERIODS.map(([id, label]) => (
          <button key={id} type="button" className={`mkt-tab ${period === id ? 'mkt-tab--on' : ''}`} aria-pressed={period === id} onClick={() => setPeriod(id)}>
            {t(label)}
          </button>
        ))}
        <span className="mkt-spacer" />
        <span className="mkt-muted" data-testid="earnings-count">
          {sayCount(rows.length, { one: CAL_TEXT.earnings.report, many: CAL_TEXT.earnings.reports }, undefined, language)}
        </span>
        <button type="button" className="mkt-icon-btn" title={openFull} aria-label={openFull} onClick={() => useLayoutStore.getState().openEarningsCalendarTab()}>
          ⤢
        </button>
      </div>
      {period !== 'today' && (
        <div className="mkt-toolbar mkt-toolbar--chips">
          {periodWeekdays(period, now).map((date, i) => (
            <span key={date} className={`mkt-pill ${date === today ? 'mkt-earn__today' : ''} ${date < today ? 'mkt-earn__past' : ''}`}>
              {t(EARNINGS_TEXT.days[i])} {counts.get(date) ?? 0}
            </span>
          ))}
        </div>
      )}
      <div className="mkt-widget__body">
        {groups.length === 0 ? (
          <div className="mkt-empty">{t(CAL_TEXT.earnings.empty)}</div>
        ) : (
          groups.map((g) => (
            <div key={g.date} className={isPastDay(g.date, now) ? 'mkt-earn__past' : ''} data-testid="earnings-day">
              <div className="mkt-earn__group">
                {weekdayLabel(g.date)} <span className="mkt-muted">{g.total}</span>
              </div>
              <div className="mkt-chips">
                {g.rows.map((r) => {
                  const diff = surprise(r);
                  const open = () => openAsset(r.symbol, r.name ?? undefined, 'STOCK');
                  return (
                    <span key={r.symbol} className="mkt-chip mkt-clickable" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)}>
                      <b>{r.symbol}</b>
                      {r.time === BMO && <span className="mkt-earn__bmo"> BMO</span>}
                      {r.time === AMC && <span className="mkt-earn__amc"> AMC</span>}
                      {r.epsEstimate !== null && <span className="mkt-mono"> ${r.epsEstimate.toFixed(2)}</span>}
                      {diff !== null && <span className={diff >= 0 ? 'mkt-up' : 'mkt-down'}> {`${diff >= 0 ? '+' : ''}${diff.toFixed(2)}`}</span>}
                    </span>
                  );
                })}
                {g.more > 0 && <span className="mkt-muted">{say(CAL_TEXT.earnings.more, { n: g.more }, language)}</span>}
              </div>
            </div>
          ))
        )}
      </div>
    </div>
  );
}
