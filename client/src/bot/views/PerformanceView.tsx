// NAV against the benchmark over a chosen period (both indexed to 100), and in the Performance view the
// drawdown under it.
import { useEffect, useMemo } from 'react';
import { pick, useLanguage } from '../../core';
import { byCalendarDay } from '../../portfolio';
import { PriceChart } from '../../ui';
import { PERIODS } from '../state/botApi';
import { botStore, useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';

const GOLD = '#f2c14e';
const CYAN = '#22d3ee';
const RED = '#ef4444';

export function PerformanceView({ portfolioId, withDrawdown }: { portfolioId: string; withDrawdown: boolean }) {
  const language = useLanguage();
  const performance = useBotStore((s) => s.performanceById[portfolioId]);
  const period = useBotStore((s) => s.performancePeriodById[portfolioId] ?? '3M');
  const loading = useBotStore((s) => s.loading.performance);
  const error = useBotStore((s) => s.errors[`performance:${portfolioId}`]);
  useEffect(() => {
    void botStore.getState().loadPerformance(portfolioId);
  }, [portfolioId]);
  const nav = useMemo(() => byCalendarDay((performance?.equity ?? []).map((e) => ({ time: e.asOf, value: 100 + e.cumulativeReturnPct }))), [performance]);
  const benchmark = useMemo(() => byCalendarDay((performance?.equity ?? []).map((e) => ({ time: e.asOf, value: 100 + e.benchmarkReturnPct }))), [performance]);
  const drawdown = useMemo(() => byCalendarDay((performance?.drawdown ?? []).map((d) => ({ time: d.asOf, value: -Math.abs(d.ddPct) * 100 }))), [performance]);
  return (
    <section className="bot-section" data-testid="bot-performance">
      <div className="bot-section__head">
        <div className="bot-filters" role="group">
          {PERIODS.map((p) => (
            <button key={p} type="button" className={`bot-chip-button${period === p ? ' bot-chip-button--on' : ''}`} aria-pressed={period === p} onClick={() => void botStore.getState().loadPerformance(portfolioId, p)}>
              {p}
            </button>
          ))}
        </div>
        <span className="bot-legend">
          <i style={{ background: GOLD }} /> {pick(T.chart.nav, language)} <i style={{ background: CYAN }} /> {pick(T.chart.benchmark, language)}
        </span>
        {loading && <span className="bot-muted">{pick(T.chart.refreshing, language)}</span>}
      </div>
      {error && (
        <p className="bot-error" role="alert">
          {pick(error, language)}
        </p>
      )}
      {nav.length > 0 && (
        <div data-testid="bot-performance-chart" data-points={nav.length}>
          <PriceChart
            kind="line"
            color={GOLD}
            still
            height={220}
            data={nav.map((p) => ({ time: p.day, value: p.value }))}
            overlays={[{ data: benchmark.map((p) => ({ time: p.day, value: p.value })), color: CYAN }]}
            ariaLabel={pick(T.chart.nav, language)}
          />
        </div>
      )}
      {withDrawdown && drawdown.length > 0 && (
        <div className="bot-drawdown">
          <h4>{pick(T.chart.drawdown, language)}</h4>
          <PriceChart kind="area" color={RED} still height={120} data={drawdown.map((p) => ({ time: p.day, value: p.value }))} ariaLabel={pick(T.chart.drawdown, language)} />
        </div>
      )}
    </section>
  );
}
