// "Next Macro Release": the count of days to the next high-impact economic release.
import { useNow } from '../../ui';
import { pick, say, useLanguage } from '../../core';
import { CalendarFrame } from './CalendarFrame';
import { readEvents, upcomingHighImpact } from './events';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

export default function MacroReleaseWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.macro.failed);
  const load = useSelfLoad('/dashboard/economic-calendar', readEvents, failed);
  const now = useNow(60_000);
  return (
    <CalendarFrame testId="macro-release" load={load} failureText={failed}>
      {(events) => {
        const next = upcomingHighImpact(events, now);
        if (next.length === 0) return <div className="mkt-empty">{t(CAL_TEXT.macro.none)}</div>;
        const [{ event, days }, ...rest] = next;
        const when = (d: number) => (d === 0 ? t(CAL_TEXT.today) : d === 1 ? t(CAL_TEXT.tomorrow) : say(CAL_TEXT.dShort, { n: d }, language));
        return (
          <div className="mkt-countdown">
            <div className="mkt-muted">{t(CAL_TEXT.macro.title)}</div>
            <div className={`mkt-countdown__days ${days <= 3 ? 'mkt-gold' : ''}`} data-testid="countdown-days">
              {days} <span className="mkt-countdown__unit">{t(days === 1 ? CAL_TEXT.day : CAL_TEXT.days)}</span>
            </div>
            <div className="mkt-countdown__name">{event.name}</div>
            <div className="mkt-note">
              {t(CAL_TEXT.prev)} <b className="mkt-mono">{event.previous ?? '—'}</b> · {t(CAL_TEXT.forecast)} <b className="mkt-mono">{event.forecast ?? '—'}</b>
            </div>
            {rest.length > 0 && (
              <div className="mkt-section">
                <div className="mkt-muted">{t(CAL_TEXT.upcoming)}</div>
                {rest.slice(0, 4).map((u, i) => (
                  <div key={i} className="mkt-countdown__row">
                    <span>{u.event.name}</span>
                    <span className="mkt-mono">{when(u.days)}</span>
                  </div>
                ))}
              </div>
            )}
          </div>
        );
      }}
    </CalendarFrame>
  );
}
