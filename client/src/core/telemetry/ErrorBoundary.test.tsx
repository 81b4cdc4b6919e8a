// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from './ErrorBoundary';
import { errorReporter } from './telemetry';

describe('view error boundary', () => {
  afterEach(() => cleanup());

  it('shows "Widget error" with a retry that redraws the view, and reports with its scope', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const report = vi.spyOn(errorReporter, 'reportError');
    let fail = true;
    function Flaky() {
      if (fail) throw new Error('draw failed');
      return <p>drawn</p>;
    }
    render(
      <ErrorBoundary scope="watchlist">
        <Flaky />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('alert').textContent).toContain('Widget error');
    expect(report).toHaveBeenCalledWith(expect.objectContaining({ message: 'draw failed' }), { boundary: 'watchlist' });
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(screen.getByText('drawn')).toBeTruthy();
  });
});
