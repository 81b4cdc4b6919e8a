// @vitest-environment jsdom
// The asset chart's choice between the provider's widget and the own chart. No provider can be reached
// from this machine, so a recording stand-in plays our frame page: the test posts its reports from the
// frame's window and origin, and reads what the page sent to it.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bar } from '../data/types';
import { AssetMainChart } from './AssetMainChart';
import type { ChartWidgetProvider } from './widgetProvider';

vi.mock('../../ui', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../ui')>()),
  // The chart library needs a canvas; what reaches the chart is all that matters here.
  PriceChart: (props: { data: readonly unknown[] }) => <div data-testid="price-chart" data-points={props.data.length} />,
}));

const PROVIDER: ChartWidgetProvider = {
  frameUrl: 'https://widgets.vexa.test/frame.html',
  frameOrigin: 'https://widgets.vexa.test',
  providerOrigin: 'https://provider.test',
  siteUrl: 'https://provider.test',
};
const BARS: Bar[] = [
  { time: 1_700_000_000, open: 1, high: 2, low: 0.5, close: 1.5, volume: 10 },
  { time: 1_700_086_400, open: 1.5, high: 2, low: 1, close: 1.8, volume: 12 },
];

function renderChart(symbol: string, provider: ChartWidgetProvider | null = PROVIDER) {
  const view = render(<AssetMainChart symbol={symbol} assetClass="STOCK" exchange="XNAS" bars={BARS} provider={provider} />);
  const frame = () => view.container.querySelector('iframe');
  const sent: unknown[] = [];
  const stub = () => {
    const target = frame()?.contentWindow;
    if (target) target.postMessage = ((message: unknown, origin: unknown) => void sent.push({ message, origin })) as never;
  };
  stub();
  /** A report from the frame page, as if posted from `origin` (the frame's own by default). */
  const report = (data: Record<string, unknown>, origin = PROVIDER.frameOrigin) =>
    act(() => {
      window.dispatchEvent(new MessageEvent('message', { data: { vexaChartWidget: 1, ...data }, origin, source: frame()?.contentWindow ?? null }));
    });
  return { ...view, frame, sent, report, stub };
}

const chartKind = () => screen.getByTestId('asset-chart').getAttribute('data-chart');

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('asset main chart', () => {
  it('draws the own chart when no provider is configured, and names no provider', () => {
    renderChart('AAPL', null);
    expect(chartKind()).toBe('own');
    expect(screen.getByTestId('price-chart').getAttribute('data-points')).toBe('2');
    expect(document.querySelector('iframe')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Open in TradingView' })).toBeNull();
    expect(screen.getByTestId('own-chart').textContent).toContain('Vexa chart · EODHD');
  });

  it('draws the own chart for a symbol the provider cannot show, without embedding it', () => {
    renderChart('MC.PA');
    expect(chartKind()).toBe('own');
    expect(document.querySelector('iframe')).toBeNull();
    expect(screen.getByTestId('own-chart').textContent).not.toContain('TV data unavailable');
  });

  it('embeds the translated symbol in a sandboxed frame and talks only to its origin', () => {
    const { frame, sent, stub } = renderChart('AAPL');
    const iframe = frame()!;
    expect(iframe.getAttribute('sandbox')).toBe('allow-scripts allow-same-origin allow-popups');
    expect(iframe.getAttribute('src')).toBe(PROVIDER.frameUrl);
    stub();
    fireEvent.load(iframe);
    expect(sent).toEqual([
      {
        message: expect.objectContaining({ kind: 'embed', type: 'advanced-chart', settings: expect.objectContaining({ symbol: 'NASDAQ:AAPL', colorTheme: 'dark', interval: 'D' }) }),
        origin: PROVIDER.frameOrigin,
      },
    ]);
  });

  it('falls back to the own chart 12 s after the script loaded when no ready signal came', () => {
    const { report } = renderChart('AAPL');
    report({ kind: 'loaded' });
    // Signals that do not count: a ready message from another origin, and a report not from our frame.
    report({ kind: 'message', origin: 'https://elsewhere.test' });
    report({ kind: 'message', origin: PROVIDER.providerOrigin }, 'https://elsewhere.test');
    act(() => void vi.advanceTimersByTime(11_900));
    expect(chartKind()).toBe('widget');
    act(() => void vi.advanceTimersByTime(100));
    expect(chartKind()).toBe('own');
    expect(screen.getByTestId('own-chart').textContent).toContain('Vexa chart · EODHD (TV data unavailable)');
    expect(screen.getByRole('button', { name: 'Open in TradingView' })).toBeTruthy();
  });

  it.each([
    ['the provider says it is ready', { kind: 'message', origin: PROVIDER.providerOrigin }],
    ['a probe finds an embedded frame', { kind: 'frames', found: true }],
  ])('keeps the widget when %s', (_name, ready) => {
    const { report } = renderChart('AAPL');
    report({ kind: 'loaded' });
    report(ready);
    act(() => void vi.advanceTimersByTime(30_000));
    expect(chartKind()).toBe('widget');
    expect(screen.getByText('advanced chart TradingView widget')).toBeTruthy();
  });

  it('probes for an embedded frame every 500 ms, twelve times at most', () => {
    const { report, sent, stub } = renderChart('AAPL');
    stub();
    report({ kind: 'loaded' });
    for (let i = 0; i < 20; i++) {
      act(() => void vi.advanceTimersByTime(500));
      report({ kind: 'frames', found: false });
    }
    expect(sent.filter((s) => (s as { message: { kind: string } }).message.kind === 'probe')).toHaveLength(12);
  });

  it('says "Chart unavailable" when the widget script fails', () => {
    const { report } = renderChart('AAPL');
    report({ kind: 'failed' });
    expect(chartKind()).toBe('failed');
    expect(screen.getByText('Chart unavailable')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Open in TradingView' })).toBeNull();
  });

  it('embeds again only when the translated symbol changes', () => {
    const { rerender, frame } = renderChart('AAPL');
    const first = frame();
    rerender(<AssetMainChart symbol="AAPL" assetClass="STOCK" exchange="XNAS" bars={[...BARS]} provider={PROVIDER} />);
    expect(frame()).toBe(first);
    rerender(<AssetMainChart symbol="MSFT" assetClass="STOCK" exchange="XNAS" bars={BARS} provider={PROVIDER} />);
    expect(frame()).not.toBe(first);
  });
});
