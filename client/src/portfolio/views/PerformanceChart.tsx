// The value of the portfolio over 1M, 1Y or all of its history, and the period's returns measured
// three ways, with one line saying how they differ.
import { useMemo } from 'react';
import { pick, useLanguage } from '../../core';
import { formatSignedPercent, PriceChart, Spinner } from '../../ui';
import { performanceSeries } from '../model/series';
import type { Timeframe } from '../state/portfolioApi';
import { portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';

export const ACCENT_GOLD = '#f2c14e';
const FRAMES: Timeframe[] = ['1M', '1Y', 'ALL'];

export function PerformanceChart({ height, simpleReturn }: { height: number; simpleReturn: number }) {
  const language = useLanguage();
  const performance = usePortfolioStore((s) => s.performance);
  const loading = usePortfolioStore((s) => s.performanceLoading);
  const error = usePortfolioStore((s) => s.performanceError);
  const timeframe = usePortfolioStore((s) => s.timeframe);
  const data = useMemo(() => performanceSeries(performance?.points ?? []).map((p) => ({ time: p.day, value: p.value })), [performance]);

  let body;
  if (!performance && loading) body = <div className="pf-shimmer" style={{ height }} data-testid="pf-chart-shimmer" />;
  else if (!performance && error)
    body = (
      <div className="pf-chart-state" style={{ height }} role="alert">
        <span>{error}</span>
        <button type="button" className="btn btn--secondary btn--small" onClick={() => void portfolioStore.getState().loadPerformance()}>
          {pick(T.risk.retry, language)}
        </button>
      </div>
    );
  else if (performance && data.length === 0)
    body = (
      <div className="pf-chart-state" style={{ height }}>
        {pick(T.chart.empty, language)}
      </div>
    );
  else
    body = (
      <div className="pf-chart" data-testid="pf-chart" data-points={data.length} data-timeframe={timeframe}>
        <PriceChart kind="area" color={ACCENT_GOLD} still data={data} height={height} ariaLabel={pick(T.chart.label, language)} />
        {loading && (
          <div className="pf-chart__busy">
            <Spinner size={16} />
          </div>
        )}
      </div>
    );

  return (
    <section className="pf-performance">
      <div className="pf-frames" role="group">
        {FRAMES.map((frame) => (
          <button
            key={frame}
            type="button"
            className={`pf-frame${frame === timeframe ? ' pf-frame--on' : ''}`}
            aria-pressed={frame === timeframe}
            onClick={() => portfolioStore.getState().setTimeframe(frame)}
          >
            {frame === 'ALL' ? pick(T.chart.all, language) : frame}
          </button>
        ))}
      </div>
      {body}
      <div className="pf-returns" data-testid="pf-returns">
        <span>
          {pick(T.chart.simple, language)} <b>{formatSignedPercent(simpleReturn)}</b>
        </span>
        {performance?.timeWeightedReturn !== undefined && (
          <span>
            {pick(T.chart.timeWeighted, language)} <b>{formatSignedPercent(performance.timeWeightedReturn)}</b>
          </span>
        )}
        {performance?.moneyWeightedReturn !== undefined && (
          <span>
            {pick(T.chart.moneyWeighted, language)} <b>{formatSignedPercent(performance.moneyWeightedReturn)}</b>
          </span>
        )}
        <p className="pf-muted pf-returns__note">{pick(T.chart.returnsNote, language)}</p>
      </div>
    </section>
  );
}
