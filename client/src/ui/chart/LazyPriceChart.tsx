// The chart library is the largest single part of the page's code and no screen needs it before its
// first chart: it loads then, while the chart's box already holds its place in the layout.
import { Suspense } from 'react';
import { lazyWithRecovery } from '../../core';
import type { PriceChartProps } from './PriceChart';

const Loaded = lazyWithRecovery<PriceChartProps>(() => import('./PriceChart').then((module) => ({ default: module.PriceChart })));

export function PriceChart(props: PriceChartProps) {
  const { height = 280, className, ariaLabel } = props;
  const box = <div className={className ? `price-chart ${className}` : 'price-chart'} style={{ height }} role="img" aria-label={ariaLabel} />;
  return (
    <Suspense fallback={box}>
      <Loaded {...props} />
    </Suspense>
  );
}
