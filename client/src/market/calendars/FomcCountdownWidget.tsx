// "FOMC Countdown": days to the Federal Reserve's next meeting, the current rate and the next meetings.
import { pick, say, useLanguage } from '../../core';
import { formatShortDate, useNow } from '../../ui';
import { CalendarFrame } from './CalendarFrame';
import { meetingCountdown, readFomcSchedule } from './events';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

const noon = (date: string) => (date.length === 10 ? `${date}T12:00:00Z` : date);

export default function FomcCountdownWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.fomc.failed);
  const load = useSelfLoad('/dashboard/fomc-schedule', readFomcSchedule, failed);
  const now = useNow(60_000);
  return (
    <CalendarFrame testId="fomc-countdown" load={load} failureText={failed}>
      {(schedule) => {
        const next = meetingCountdown(schedule.nextMeeting, now);
        return (
          <div className="mkt-countdown">
            <div className="mkt-muted">{t(CAL_TEXT.fomc.title)}</div>
            <div className={`mkt-countdown__days ${next.days <= 7 ? 'mkt-gold' : ''}`} data-testid="countdown-days">
              {next.days} <span className="mkt-countdown__unit">{t(next.days === 1 ? CAL_TEXT.day : CAL_TEXT.days)}</span>
            </div>
            <div className="mkt-countdown__name">{formatShortDate(noon(schedule.nextMeeting.date))}</div>
            {schedule.currentRate && (
              <div className="mkt-note">
                {t(CAL_TEXT.fomc.rate)} <b className="mkt-mono">{schedule.currentRate}</b>
              </div>
            )}
            {schedule.upcoming.length > 0 && (
              <div className="mkt-section">
                <div className="mkt-muted">{t(CAL_TEXT.upcoming)}</div>
                {schedule.upcoming.slice(0, 4).map((m, i) => {
                  const c = meetingCountdown(m, now);
                  const highlight = i === 0 && next.past;
                  return (
                    <div key={`${m.date}-${i}`} className={`mkt-countdown__row ${c.past ? 'mkt-earn__past' : ''} ${highlight ? 'mkt-countdown__row--on' : ''}`}>
                      <span className="mkt-mono">{formatShortDate(noon(m.date))}</span>
                      <span className={`mkt-mono ${!c.past && c.days <= 7 ? 'mkt-gold' : ''}`}>{c.days === 0 ? t(CAL_TEXT.today) : say(CAL_TEXT.dShort, { n: c.days }, language)}</span>
                    </div>
                  );
                })}
              </div>
            )}
          </div>
        );
      }}
    </CalendarFrame>
  );
}
