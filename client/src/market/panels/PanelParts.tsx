// Pieces the three wide panels share: the five-day line, the waiting and failed states, and the
// footer with the stale mark and the time of the data.
import type { ReactNode } from 'react';
import { pick, say, useLanguage } from '../../core';
import { ageOf, formatAge, useNow } from '../../ui';
import { sparkPoints, updatedAt } from './panelFormats';
import { PANEL_TEXT } from './texts';
import type { PanelLoad } from './usePanelPoll';

export function Spark({ values, up, width = 60, height = 18, emptyText = PANEL_TEXT.no5d, emptyTip = PANEL_TEXT.no5dTip }: { values: number[]; up: boolean; width?: number; height?: number; emptyText?: { en: string; es: string }; emptyTip?: { en: string; es: string } }) {
  const language = useLanguage();
  const points = sparkPoints(values, width, height);
  if (!points) {
    return (
      <span className="mkt-muted mkt-panel__nospark" title={pick(emptyTip, language)}>
        {pick(emptyText, language)}
      </span>
    );
  }
  return (
    <svg className="mkt-panel__spark" width={width} height={height} viewBox={`0 0 ${width} ${height}`} aria-hidden="true">
      <polyline points={points} fill="none" stroke={up ? '#22c55e' : '#ef4444'} strokeWidth="1.3" />
    </svg>
  );
}

interface StatesProps<T> {
  testId: string;
  load: PanelLoad<T>;
  unavailable: { en: string; es: string };
  children(data: T): ReactNode;
}

/** Placeholder tiles while the first answer is out; the failure when there is nothing to show. */
export function PanelStates<T>({ testId, load, unavailable, children }: StatesProps<T>) {
  const language = useLanguage();
  if (load.data === null) {
    return (
      <div className="mkt-widget" data-testid={testId}>
        {load.error !== null ? (
          <div className="mkt-empty mkt-down" role="alert" data-testid="panel-failed">
            {pick(unavailable, language)}
            {load.error}
          </div>
        ) : (
          <div className="mkt-panel__grid">
            {Array.from({ length: 5 }, (_, i) => (
              <div key={i} className="mkt-skeleton mkt-panel__placeholder" />
            ))}
          </div>
        )}
      </div>
    );
  }
  return (
    <div className="mkt-widget" data-testid={testId}>
      {children(load.data)}
    </div>
  );
}

/** "stale (…)" or "refresh failed" before "Updated HH:MM", with the age of the data as the tooltip. */
export function PanelFooter({ asOf, error, staleStyle, ageEveryMs, extra }: { asOf: string; error: string | null; staleStyle: 'reason' | 'plain'; ageEveryMs: number; extra?: ReactNode }) {
  const language = useLanguage();
  const now = useNow(ageEveryMs);
  const age = ageOf(asOf, now);
  return (
    <div className="mkt-panel__foot" data-testid="panel-footer">
      {extra}
      {error !== null && (
        <span className="mkt-down" data-testid="panel-stale">
          {staleStyle === 'reason' ? say(PANEL_TEXT.staleReason, { reason: error }, language) : pick(PANEL_TEXT.refreshFailed, language)}
        </span>
      )}
      <span title={age === null ? undefined : formatAge(age, language)}>{say(PANEL_TEXT.updated, { time: updatedAt(asOf) }, language)}</span>
    </div>
  );
}
