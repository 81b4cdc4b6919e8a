// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LoadingWrapper } from './parts';

describe('loading wrapper', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  const view = (loading: boolean, hasData: boolean, onRetry = () => undefined, hideUnavailable = false) => (
    <LoadingWrapper loading={loading} hasData={hasData} label="Technical Analysis" onRetry={onRetry} hideUnavailable={hideUnavailable}>
      <p>the data</p>
    </LoadingWrapper>
  );

  it('turns the skeleton into "unavailable" with Retry after 10 s of loading', () => {
    const onRetry = vi.fn();
    render(view(true, false, onRetry));
    expect(screen.getByTestId('section-skeleton')).toBeTruthy();
    act(() => vi.advanceTimersByTime(9_999));
    expect(screen.queryByText('Technical Analysis unavailable')).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText('Technical Analysis unavailable', { exact: false })).toBeTruthy();
    act(() => screen.getByRole('button', { name: 'Retry' }).click());
    expect(onRetry).toHaveBeenCalledOnce();
  });

  it('leaves no trace when the load ends without data before then, and shows data when it comes', () => {
    const { container, rerender } = render(view(true, false));
    act(() => vi.advanceTimersByTime(3_000));
    rerender(view(false, false));
    act(() => vi.advanceTimersByTime(20_000));
    expect(container.textContent).toBe('');
    rerender(view(false, true));
    expect(container.textContent).toBe('the data');
  });

  it('starts a retry with the skeleton again, and hides the line where asked', () => {
    const { rerender, container } = render(view(true, false));
    act(() => vi.advanceTimersByTime(10_000));
    rerender(view(false, false));
    rerender(view(true, false));
    expect(screen.getByTestId('section-skeleton')).toBeTruthy();
    rerender(view(true, false, () => undefined, true));
    act(() => vi.advanceTimersByTime(10_000));
    expect(container.textContent).toBe('');
  });
});
