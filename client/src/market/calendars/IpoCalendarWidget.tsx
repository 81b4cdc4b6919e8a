// "IPO Calendar": coming offerings by date, undated ones last.
import { pick, say, useLanguage } from '../../core';
import { formatShortDate, useNow } from '../../ui';
import { daysUntilLocal } from './calendarDates';
import { CalendarFrame } from './CalendarFrame';
import { isSoon, priceRange, readIpos } from './listings';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

export default function IpoCalendarWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.ipo.failed);
  const load = useSelfLoad('/dashboard/ipos', readIpos, failed);
  const now = useNow(60_000);
  return (
    <CalendarFrame testId="ipo-calendar" load={load} failureText={failed}>
      {(ipos) => {
        if (ipos.length === 0) return <div className="mkt-empty">{t(CAL_TEXT.ipo.empty)}</div>;
        return (
          <table className="mkt-table">
            <tbody>
              {ipos.map((ipo, i) => {
                const days = ipo.expectedDate ? daysUntilLocal(ipo.expectedDate, now) : null;
                const range = priceRange(ipo.priceRangeLow, ipo.priceRangeHigh);
                return (
                  <tr key={`${ipo.symbol ?? ''}-${i}`} className={days !== null && days < 0 ? 'mkt-earn__past' : ''} data-testid="ipo-row">
                    <td className="mkt-mono">
                      {ipo.expectedDate ? formatShortDate(`${ipo.expectedDate.slice(0, 10)}T12:00:00Z`) : t(CAL_TEXT.ipo.dateTbd)}
                      {days !== null && days >= 0 && (
                        <div className={isSoon(days) ? 'mkt-gold' : 'mkt-muted'}>{days === 0 ? t(CAL_TEXT.today) : say(CAL_TEXT.dShort, { n: days }, language)}</div>
                      )}
                    </td>
                    <td>
                      <b className="mkt-mono">{ipo.symbol ?? '---'}</b> <span className="mkt-muted">{ipo.exchange ?? ''}</span>
                      <div className="mkt-muted">{ipo.company ?? ''}</div>
                    </td>
                    <td className="mkt-mono">{range === 'TBD' ? t(CAL_TEXT.ipo.tbd) : range}</td>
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
