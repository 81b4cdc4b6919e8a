// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLocaleOverride } from '../../core';
import { ChartAttribution, CHART_LIBRARY_SITE } from './ChartAttribution';

afterEach(() => {
  cleanup();
  act(() => setLocaleOverride('auto'));
  vi.restoreAllMocks();
});

describe('ChartAttribution', () => {
  it.each([
    ['en', 'Charts by TradingView'],
    ['es', 'Gráficos de TradingView'],
  ] as const)('names the library in %s', (language, label) => {
    act(() => setLocaleOverride(language));
    render(<ChartAttribution />);
    expect(screen.getByRole('button', { name: label })).toBeTruthy();
  });

  it('opens the maker’s site outside the app, in a tab with no handle on the page', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    render(<ChartAttribution />);
    fireEvent.click(screen.getByRole('button'));
    expect(open).toHaveBeenCalledWith(CHART_LIBRARY_SITE, '_blank', 'noopener,noreferrer');
  });
});
