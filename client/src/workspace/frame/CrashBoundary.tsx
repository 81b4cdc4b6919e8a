// Keeps a failing view inside its own frame (a dashboard widget, a dock panel, a side column): a
// crash view with Retry and, when an issue tracker is configured, Report. The rest of the window
// keeps working.
import { Component, Fragment, type ErrorInfo, type ReactNode } from 'react';
import { TriangleAlert } from 'lucide-react';
import { pick, say } from '../../core';
import { openOutsideLink } from '../../ui';
import { DASHBOARD_TEXT } from '../dashboard/texts';
import { FRAME_TEXT } from './texts';

/** The issue tracker's new-issue page; empty hides "Report". */
const ISSUE_TRACKER_URL = String(import.meta.env.VEXA_ISSUE_TRACKER_URL ?? '').trim();

export type CrashedView = 'widget' | 'panel' | 'column';

const CRASHED = { widget: DASHBOARD_TEXT.crashed, panel: FRAME_TEXT.panelCrashed, column: FRAME_TEXT.panelCrashed };
const REPORT_TITLE = { widget: '[dashboard] Widget', panel: '[workspace] Panel', column: '[workspace] Column' };
const REPORT_LABELS = { widget: 'bug,dashboard', panel: 'bug,workspace', column: 'bug,workspace' };

const CRASH_BODY_LIMIT = 6000;

const cut = (text: string, limit: number) => (text.length > limit ? `${text.slice(0, limit - 1)}…` : text);

/** The new-issue address with the view's failure filled in. */
export function crashReportUrl(
  tracker: string,
  title: string,
  error: { message: string; stack?: string },
  componentStack: string,
  userAgent: string,
  view: CrashedView = 'widget',
): string {
  const body = [
    `**${view === 'widget' ? 'Widget' : 'View'}:** ${title}`,
    `**Error:** ${error.message}`,
    `**User agent:** ${userAgent}`,
    '',
    '**Stack**',
    '```',
    (error.stack ?? '').slice(0, 4000),
    '```',
    '',
    '**Component stack**',
    '```',
    componentStack.slice(0, 2000),
    '```',
  ].join('\n');
  const query = new URLSearchParams({
    title: `${REPORT_TITLE[view]} "${title}" crashed: ${error.message.slice(0, 80)}`,
    // Issue trackers refuse over-long addresses, and an error message can be any length.
    body: cut(body, CRASH_BODY_LIMIT),
    labels: REPORT_LABELS[view],
  });
  return `${tracker}${tracker.includes('?') ? '&' : '?'}${query.toString()}`;
}

interface Props {
  title: string;
  view: CrashedView;
  /** Wraps the healthy view; without it the view is drawn as it is. */
  contentClassName?: string;
  children: ReactNode;
}

interface State {
  error: Error | null;
  componentStack: string;
  attempt: number;
}

export class CrashBoundary extends Component<Props, State> {
  state: State = { error: null, componentStack: '', attempt: 0 };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`[Vexa:${this.props.view}] view crashed:`, this.props.title, error, info.componentStack);
    this.setState({ componentStack: info.componentStack ?? '' });
  }

  private retry = () => this.setState((s) => ({ error: null, componentStack: '', attempt: s.attempt + 1 }));

  private report = () => {
    const { error, componentStack } = this.state;
    if (!error || !ISSUE_TRACKER_URL) return;
    const agent = typeof navigator !== 'undefined' ? navigator.userAgent : '';
    void openOutsideLink(crashReportUrl(ISSUE_TRACKER_URL, this.props.title, error, componentStack, agent, this.props.view));
  };

  render() {
    const { error, attempt } = this.state;
    const { contentClassName, children, title, view } = this.props;
    if (!error) {
      // A new key on Retry mounts the view afresh instead of reusing the state that broke it.
      return contentClassName ? (
        <div key={attempt} className={contentClassName}>
          {children}
        </div>
      ) : (
        <Fragment key={attempt}>{children}</Fragment>
      );
    }
    return (
      <div className="wsg-crash" role="alert" data-testid={`crash-${view}`}>
        <TriangleAlert size={20} aria-hidden />
        <p className="wsg-crash__title">{say(CRASHED[view], { title })}</p>
        <p className="wsg-crash__message">{cut(error.message, 200)}</p>
        <div className="wsg-crash__actions">
          <button type="button" className="btn btn--secondary btn--small" onClick={this.retry}>
            {pick(DASHBOARD_TEXT.retry)}
          </button>
          {ISSUE_TRACKER_URL && (
            <button type="button" className="btn btn--ghost btn--small" onClick={this.report}>
              {pick(DASHBOARD_TEXT.report)}
            </button>
          )}
        </div>
      </div>
    );
  }
}
