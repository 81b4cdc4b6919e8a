// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConnectionBanner } from './ConnectionBanner';
import { useConnectivityStore, watchConnectivity } from './connectivity';

describe('connection banner', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('shows the interruption at once, and the restoration only after the link held for 1.5 s', () => {
    const stop = watchConnectivity(window, true);
    render(<ConnectionBanner />);
    const banner = screen.getByTestId('connection-banner');
    expect(banner.className).toContain('hidden');

    act(() => void window.dispatchEvent(new Event('offline')));
    expect(banner.textContent).toBe('Connection interrupted');

    // A short flap does not count as back online.
    act(() => void window.dispatchEvent(new Event('online')));
    act(() => void vi.advanceTimersByTime(1000));
    act(() => void window.dispatchEvent(new Event('offline')));
    act(() => void vi.advanceTimersByTime(1000));
    expect(banner.textContent).toBe('Connection interrupted');

    act(() => void window.dispatchEvent(new Event('online')));
    act(() => void vi.advanceTimersByTime(1500));
    expect(banner.textContent).toBe('Connection restored');
    expect(useConnectivityStore.getState()).toMatchObject({ isOnline: true, wasOffline: true });

    act(() => void vi.advanceTimersByTime(2500));
    expect(banner.className).toContain('hidden');
    expect(useConnectivityStore.getState().wasOffline).toBe(false);
    stop();
  });
});
