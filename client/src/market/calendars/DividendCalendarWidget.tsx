// "Dividend Calendar": coming ex-dividend dates of listed shares, with amount and yield.
import { useCallback } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatShortDate, useNow } from '../../ui';
import { onActivateKey, openAsset } from '../dashboard/openAsset';
import { daysUntilLocal } from './calendarDates';
import { CalendarFrame } from './CalendarFrame';
import { DIVIDEND_HORIZON_DAYS, isSoon, readDividends, yieldBand } from './listings';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

const YIELD_CLASS = { high: 'mkt-up', good: 'mkt-up-soft', plain: 'mkt-muted' } as const;

export default function DividendCalendarWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.dividends.failed);
  const read = useCallback((body: unknown) => readDividends(body, Date.now()), []);
  const load = useSelfLoad('/dashboard/dividends', read, failed);
  const now = useNow(60_000);
  return (
    <CalendarFrame testId="dividend-calendar" load={load} failureText={failed}>
      {(dividends) => {
        if (dividends.length === 0) return <div className="mkt-empty">{t(CAL_TEXT.dividends.empty)}</div>;
        return (
          <table className="mkt-table">
            <tbody>
              {dividends.map((d, i) => {
                const days = daysUntilLocal(d.exDate, now);
                const open = () => openAsset(d.symbol, d.companyName ?? undefined, 'STOCK');
                const until =
                  days === null ? '' : days === 0 ? t(CAL_TEXT.today) : days > DIVIDEND_HORIZON_DAYS ? t(CAL_TEXT.dividends.far) : say(CAL_TEXT.dShort, { n: days }, language);
                return (
                  <tr
                    key={`${d.symbol}-${d.exDate}-${i}`}
                    className={`mkt-clickable ${days !== null && days < 0 ? 'mkt-earn__past' : ''}`}
                    data-testid="dividend-row"
                    tabIndex={0}
                    onClick={open}
                    onKeyDown={onActivateKey(open)}
                  >
                    <td className="mkt-mono">
                      {formatShortDate(`${d.exDate.slice(0, 10)}T12:00:00Z`)}
                      <div className={isSoon(days) ? 'mkt-gold' : 'mkt-muted'}>{until}</div>
                    </td>
                    <td>
                      <b className="mkt-mono">{d.symbol}</b>
                      <div className="mkt-muted">{d.companyName ?? ''}</div>
                    </td>
                    <td className="mkt-mono">${d.amount.toFixed(2)}</td>
                    <td className={`mkt-mono ${YIELD_CLASS[yieldBand(d.yield)]}`}>{d.yield === null ? '—' : `${d.yield.toFixed(2)}%`}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        );
      }}
    </CalendarFrame>
  );
}
