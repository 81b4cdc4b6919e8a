import { Component, type ErrorInfo, type ReactNode } from 'react';
import { pick } from '../i18n/language';
import { reportError } from './telemetry';

interface Props {
  /** Reported as the "boundary" tag; the application root uses "root". */
  scope: string;
  fallback?: ReactNode | ((retry: () => void, error: unknown) => ReactNode);
  children: ReactNode;
}

interface State {
  error: unknown;
  failed: boolean;
}

const TEXT = {
  failed: { en: 'Widget error', es: 'Error del widget' },
  retry: { en: 'Retry', es: 'Reintentar' },
};

/** Shows a small fallback instead of a view that threw while drawing, and reports the error. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`[Vexa:${this.props.scope}] view error`, error, info.componentStack);
    reportError(error, { boundary: this.props.scope });
  }

  private retry = () => this.setState({ error: null, failed: false });

  render() {
    if (!this.state.failed) return this.props.children;
    const { fallback } = this.props;
    if (typeof fallback === 'function') return fallback(this.retry, this.state.error);
    if (fallback !== undefined) return fallback;
    return (
      <div className="view-error" role="alert">
        <span>{pick(TEXT.failed)}</span>
        <button type="button" className="btn btn--ghost btn--small" onClick={this.retry}>
          {pick(TEXT.retry)}
        </button>
      </div>
    );
  }
}
