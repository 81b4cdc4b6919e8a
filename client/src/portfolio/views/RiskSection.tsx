// Risk analytics: eight cards coloured by level, the per-holding table, the benchmark comparison,
// the correlation matrix and the sector allocation.
import { useMemo } from 'react';
import { pick, say, useLanguage, type TextPair } from '../../core';
import { formatFixed, formatMoney, PriceChart } from '../../ui';
import { correlationBand, CORRELATION_COLOURS, RISK_LEVEL, sectorColour, showsCorrelation, showsSectors, type RiskCard } from '../model/risk';
import { benchmarkLines } from '../model/series';
import type { RiskMetrics } from '../model/types';
import { portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { ACCENT_GOLD } from './PerformanceChart';

const BENCHMARK_CYAN = '#22d3ee';

const CARDS: { card: RiskCard; label: TextPair; read(r: RiskMetrics): number; show(v: number): string }[] = [
  { card: 'sharpe', label: T.risk.sharpe, read: (r) => r.sharpeRatio, show: (v) => formatFixed(v, 2) },
  { card: 'sortino', label: T.risk.sortino, read: (r) => r.sortinoRatio, show: (v) => formatFixed(v, 2) },
  { card: 'maxDrawdown', label: T.risk.maxDrawdown, read: (r) => r.maxDrawdown, show: (v) => `${formatFixed(v, 1)}%` },
  { card: 'volatility', label: T.risk.volatility, read: (r) => r.annualizedVolatility, show: (v) => `${formatFixed(v, 1)}%` },
  { card: 'beta', label: T.risk.beta, read: (r) => r.beta, show: (v) => formatFixed(v, 2) },
  { card: 'alpha', label: T.risk.alpha, read: (r) => r.alpha, show: (v) => `${formatFixed(v, 1)}%` },
  { card: 'treynor', label: T.risk.treynor, read: (r) => r.treynorRatio, show: (v) => `${formatFixed(v, 1)}%` },
  { card: 'rSquared', label: T.risk.rSquared, read: (r) => r.rSquared, show: (v) => `${formatFixed(v, 1)}%` },
];

const level = (card: RiskCard, value: number) => `pf-level--${RISK_LEVEL[card](value)}`;

export function RiskSection() {
  const language = useLanguage();
  const risk = usePortfolioStore((s) => s.riskMetrics);
  const loading = usePortfolioStore((s) => s.riskLoading);
  const error = usePortfolioStore((s) => s.riskError);
  if (!risk && !loading && !error) return null;
  return (
    <section className="pf-section" data-testid="pf-risk">
      <h3>{pick(T.risk.title, language)}</h3>
      {error && !risk ? (
        <p className="pf-error" role="alert">
          {error}{' '}
          <button type="button" className="btn btn--secondary btn--small" onClick={() => void portfolioStore.getState().loadRiskMetrics()}>
            {pick(T.risk.retry, language)}
          </button>
        </p>
      ) : (
        <div className="pf-cards">
          {CARDS.map(({ card, label, read, show }) => (
            <div key={card} className="pf-card" data-testid={`pf-card-${card}`}>
              <span className="pf-muted">{pick(label, language)}</span>
              {risk ? <b className={level(card, read(risk))}>{show(read(risk))}</b> : <span className="pf-shimmer pf-shimmer--line" />}
            </div>
          ))}
        </div>
      )}
      {risk && risk.holdingRisk.length > 0 && (
        <table className="pf-table pf-table--compact">
          <caption>{pick(T.risk.holdingRisk, language)}</caption>
          <thead>
            <tr>
              {[T.risk.symbol, T.risk.weight, T.risk.vol, T.risk.betaShort, T.risk.sharpeShort, T.risk.maxDd].map((label) => (
                <th key={label.en}>{pick(label, language)}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {risk.holdingRisk.map((h) => (
              <tr key={h.symbol}>
                <td>{h.symbol}</td>
                <td>{formatFixed(h.weight, 1)}%</td>
                <td className={level('volatility', h.volatility)}>{formatFixed(h.volatility, 1)}%</td>
                <td className={level('beta', h.beta)}>{formatFixed(h.beta, 2)}</td>
                <td className={level('sharpe', h.sharpe)}>{formatFixed(h.sharpe, 2)}</td>
                <td className={level('maxDrawdown', h.maxDrawdown)}>{formatFixed(h.maxDrawdown, 1)}%</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

export function BenchmarkSection() {
  const language = useLanguage();
  const entries = usePortfolioStore((s) => s.riskMetrics?.benchmarkComparison);
  const lines = useMemo(() => benchmarkLines(entries ?? []), [entries]);
  const portfolio = useMemo(() => lines.portfolio.map((p) => ({ time: p.day, value: p.value })), [lines]);
  const overlays = useMemo(() => [{ color: BENCHMARK_CYAN, data: lines.benchmark.map((p) => ({ time: p.day, value: p.value })) }], [lines]);
  if (lines.portfolio.length === 0 || lines.benchmark.length === 0 || lines.difference === null) return null;
  const ahead = lines.difference >= 0;
  const amount = `${ahead ? '+' : ''}${formatFixed(lines.difference, 2)}`;
  return (
    <section className="pf-section" data-testid="pf-benchmark">
      <h3>{pick(T.risk.benchmark, language)}</h3>
      <p className={ahead ? 'pf-tone--up' : 'pf-tone--down'}>{say(ahead ? T.risk.outperformance : T.risk.underperformance, { n: amount }, language)}</p>
      <div className="pf-legend pf-legend--inline">
        <span>
          <span className="pf-dot" style={{ background: ACCENT_GOLD }} /> {pick(T.risk.portfolioLine, language)}
        </span>
        <span>
          <span className="pf-dot" style={{ background: BENCHMARK_CYAN }} /> SPY
        </span>
      </div>
      <PriceChart kind="line" color={ACCENT_GOLD} still data={portfolio} overlays={overlays} height={180} ariaLabel={pick(T.risk.benchmark, language)} />
    </section>
  );
}

export function CorrelationSection() {
  const language = useLanguage();
  const matrix = usePortfolioStore((s) => s.riskMetrics?.correlationMatrix);
  if (!matrix || !showsCorrelation(matrix)) return null;
  return (
    <section className="pf-section" data-testid="pf-correlation">
      <h3>{pick(T.risk.correlation, language)}</h3>
      <div className="pf-scroll">
        <table className="pf-table pf-table--compact pf-matrix">
          <thead>
            <tr>
              <th />
              {matrix.symbols.map((s) => (
                <th key={s}>{s}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {matrix.symbols.map((row, i) => (
              <tr key={row}>
                <th>{row}</th>
                {matrix.symbols.map((column, j) => {
                  if (i === j)
                    return (
                      <td key={column} className="pf-muted">
                        1.00
                      </td>
                    );
                  const r = matrix.matrix[i]?.[j] ?? 0;
                  return (
                    <td key={column} style={{ color: CORRELATION_COLOURS[correlationBand(r)] }}>
                      {formatFixed(r, 2)}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}

export function SectorSection() {
  const language = useLanguage();
  const sectors = usePortfolioStore((s) => s.riskMetrics?.sectorAllocation);
  const loading = usePortfolioStore((s) => s.riskLoading && !s.riskMetrics);
  if (loading)
    return (
      <section className="pf-section">
        <h3>{pick(T.risk.sectors, language)}</h3>
        {[0, 1, 2, 3].map((n) => (
          <div key={n} className="pf-shimmer pf-shimmer--line" />
        ))}
      </section>
    );
  if (!sectors || !showsSectors(sectors)) return null;
  const largest = Math.max(...sectors.map((s) => s.weight), 0);
  return (
    <section className="pf-section" data-testid="pf-sectors">
      <h3>{pick(T.risk.sectors, language)}</h3>
      {sectors.map((s) => (
        <div key={s.sector} className="pf-sector">
          <span>{s.sector}</span>
          <span>{formatFixed(s.weight, 1)}%</span>
          <span className="pf-muted">{formatMoney(s.value)}</span>
          <div className="pf-sector__track">
            <div className="pf-sector__bar" style={{ width: `${largest > 0 ? (s.weight / largest) * 100 : 0}%`, background: sectorColour(s.sector) }} />
          </div>
        </div>
      ))}
    </section>
  );
}
