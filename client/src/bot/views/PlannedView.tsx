// The bot's gates, its last decision and the schedule ahead, in local time.
import { useEffect, useState } from 'react';
import { fill, pick, useLanguage } from '../../core';
import { formatClock, formatShortDate } from '../../ui';
import { formatBotMoney, formatRelative } from '../model/format';
import { countdown, upcomingJobs } from '../model/schedule';
import type { BotSummary } from '../model/types';
import { BOT_TEXT as T } from '../texts';

export const PLANNED_TICK_MS = 30_000;

/** The time, refreshed every 30 s while the page is visible and at once when it shows again. */
function useVisibleClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const tick = () => {
      if (document.visibilityState !== 'hidden') setNow(Date.now());
    };
    const timer = setInterval(tick, PLANNED_TICK_MS);
    document.addEventListener('visibilitychange', tick);
    return () => {
      clearInterval(timer);
      document.removeEventListener('visibilitychange', tick);
    };
  }, []);
  return now;
}

const localTime = (at: unknown) => `${formatShortDate(at)} ${formatClock(at, { zone: false })}`;

export function PlannedView({ summary }: { summary: BotSummary | undefined }) {
  const language = useLanguage();
  const now = useVisibleClock();
  const P = T.planned;
  if (!summary) return <p className="bot-empty">{pick(P.noPortfolio, language)}</p>;
  const jobs = upcomingJobs(summary.kind, now);
  return (
    <section className="bot-section" data-testid="bot-planned">
      <h3>{pick(P.gates, language)}</h3>
      <dl className="bot-gates">
        <dt>{pick(P.status, language)}</dt>
        <dd className={summary.status === 'ACTIVE' ? 'bot-tone bot-tone--up' : undefined}>{summary.status}</dd>
        <dt>{pick(P.killSwitch, language)}</dt>
        <dd className={`bot-tone bot-tone--${summary.killSwitchActive ? 'down' : 'up'}`}>{pick(summary.killSwitchActive ? P.engaged : P.off, language)}</dd>
        <dt>{pick(P.nav, language)}</dt>
        <dd>{formatBotMoney(summary.currentNavUsd, true)}</dd>
        <dt>{pick(P.cash, language)}</dt>
        <dd>{formatBotMoney(summary.cashUsd, true)}</dd>
      </dl>
      <h3>{pick(P.lastActivity, language)}</h3>
      <p>
        {summary.lastDecisionAt
          ? fill(pick(P.lastDecision, language), { relative: formatRelative(summary.lastDecisionAt, now, language), local: localTime(summary.lastDecisionAt) })
          : pick(P.noDecisions, language)}
      </p>
      <h3>{pick(P.upcoming, language)}</h3>
      <table className="bot-table" data-testid="bot-schedule">
        <thead>
          <tr>
            {[P.when, P.in, P.event, P.cadence].map((c) => (
              <th key={c.en}>{pick(c, language)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {jobs.map(({ job, at }) => (
            <tr key={job.id}>
              <td>{localTime(at)}</td>
              <td>{countdown(at, now)}</td>
              <td>{pick(job.event, language)}</td>
              <td>{pick(job.cadence, language)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="bot-muted">{pick(P.footer, language)}</p>
    </section>
  );
}
