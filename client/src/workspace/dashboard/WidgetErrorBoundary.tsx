// Keeps a failing widget inside its own frame: a crash view with Retry and, when an issue tracker
// is configured, Report.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { TriangleAlert } from 'lucide-react';
import { fill, pick } from '../../core';
import { openOutsideLink } from '../../ui';
import { DASHBOARD_TEXT } from './texts';

/** The issue tracker's new-issue page; empty hides "Report". */
const ISSUE_TRACKER_URL = String(import.meta.env.VEXA_ISSUE_TRACKER_URL ?? '').trim();

const CRASH_BODY_LIMIT = 6000;

const cut = (text: string, limit: number) => (text.length > limit ? `${text.slice(0, limit - 1)}…` : text);

/** The new-issue address with the widget's failure filled in. */
export function crashReportUrl(
  tracker: string,
  title: string,
  error: { message: string; stack?: string },
  componentStack: string,
  userAgent: string,
): string {
  const body = [
    `**Widget:** ${title}`,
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
    title: `[dashboard] Widget "${title}" crashed: ${error.message.slice(0, 80)}`,
    // Issue trackers refuse over-long addresses, and an error message can be any length.
    body: cut(body, CRASH_BODY_LIMIT),
    labels: 'bug,dashboard',
  });
  return `${tracker}${tracker.includes('?') ? '&' : '?'}${query.toString()}`;
}

interface Props {
  title: string;
  children: ReactNode;
}

interface State {
  error: Error | null;
  componentStack: string;
  attempt: number;
}

export class WidgetErrorBoundary extends Component<Props, State> {
  state: State = { error: null, componentStack: '', attempt: 0 };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('[WidgetErrorBoundary]', this.props.title, error, info.componentStack);
    this.setState({ componentStack: info.componentStack ?? '' });
  }

  private retry = () => this.setState((s) => ({ error: null, componentStack: '', attempt: s.attempt + 1 }));

  private report = () => {
    const { error, componentStack } = this.state;
    if (!error || !ISSUE_TRACKER_URL) return;
    const agent = typeof navigator !== 'undefined' ? navigator.userAgent : '';
    void openOutsideLink(crashReportUrl(ISSUE_TRACKER_URL, this.props.title, error, componentStack, agent));
  };

  render() {
    const { error, attempt } = this.state;
    if (!error) return <div key={attempt} className="wsg-widget__content">{this.props.children}</div>;
    return (
      <div className="wsg-crash" role="alert">
        <TriangleAlert size={20} aria-hidden />
        <p className="wsg-crash__title">{fill(pick(DASHBOARD_TEXT.crashed), { title: this.props.title })}</p>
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
