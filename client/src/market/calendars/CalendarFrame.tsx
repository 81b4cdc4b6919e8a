// The frame every self-loading calendar widget shares: a refresh button, a spinner during the first
// load, and the widget's failure text with "Retry" when there is nothing to show.
import type { ReactNode } from 'react';
import { pick, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { CAL_TEXT } from './texts';
import type { SelfLoad } from './useSelfLoad';
import '../market.css';

interface Props<T> {
  testId: string;
  load: SelfLoad<T>;
  /** Shown when the load failed. */
  failureText: string;
  /** Extra controls beside the refresh button. */
  tools?: ReactNode;
  children(data: T): ReactNode;
}

export function CalendarFrame<T>({ testId, load, failureText, tools, children }: Props<T>) {
  const language = useLanguage();
  const refreshLabel = pick(CAL_TEXT.refresh, language);
  let body: ReactNode;
  if (load.error !== null && (load.data === null || !load.loading)) {
    body =
      load.data === null ? (
        <div className="mkt-empty" role="alert" data-testid="calendar-failed">
          <div className="mkt-down">{load.error || failureText}</div>
          <button type="button" className="mkt-link" onClick={load.reload}>
            {pick(CAL_TEXT.retry, language)}
          </button>
        </div>
      ) : (
        <>
          <div className="mkt-note mkt-down" role="alert">
            {load.error || failureText}{' '}
            <button type="button" className="mkt-link" onClick={load.reload}>
              {pick(CAL_TEXT.retry, language)}
            </button>
          </div>
          {children(load.data)}
        </>
      );
  } else if (load.data === null) {
    body = (
      <div className="mkt-empty">
        <Spinner size={18} label={pick(CAL_TEXT.loading, language)} />
      </div>
    );
  } else {
    body = children(load.data);
  }
  return (
    <div className="mkt-widget" data-testid={testId}>
      <div className="mkt-toolbar">
        {tools}
        <span className="mkt-spacer" />
        <button
          type="button"
          className={`mkt-icon-btn ${load.loading ? 'mkt-spinning' : ''}`}
          title={refreshLabel}
          aria-label={refreshLabel}
          disabled={load.loading}
          onClick={load.reload}
        >
          ↻
        </button>
      </div>
      <div className="mkt-widget__body">{body}</div>
    </div>
  );
}
