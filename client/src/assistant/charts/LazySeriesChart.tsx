// The answer charts draw with the chart library, which loads with the first chart an answer carries
// rather than with the chat column; the chart's box holds its place meanwhile.
import { Suspense, type ComponentProps } from 'react';
import { lazyWithRecovery } from '../../core';
import type { CandleChart as Candles, PercentChart as Percent } from './SeriesChart';

export const ANSWER_CHART_HEIGHT = 220;

const load = () => import('./SeriesChart');
const LoadedCandles = lazyWithRecovery<ComponentProps<typeof Candles>>(() => load().then((module) => ({ default: module.CandleChart })));
const LoadedPercent = lazyWithRecovery<ComponentProps<typeof Percent>>(() => load().then((module) => ({ default: module.PercentChart })));

const box = <div className="chat-chart__canvas" style={{ height: ANSWER_CHART_HEIGHT }} />;

export function CandleChart(props: ComponentProps<typeof Candles>) {
  return (
    <Suspense fallback={box}>
      <LoadedCandles {...props} />
    </Suspense>
  );
}

export function PercentChart(props: ComponentProps<typeof Percent>) {
  return (
    <Suspense fallback={box}>
      <LoadedPercent {...props} />
    </Suspense>
  );
}
