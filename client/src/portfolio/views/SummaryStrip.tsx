// The line of counts under the chart, and the allocation ring with its legend.
import { pick, useLanguage } from '../../core';
import { formatFixed, formatMoney } from '../../ui';
import { summaryStrip, type DonutSlice } from '../model/headline';
import type { Holding } from '../model/types';
import { usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { Donut } from './Donut';
import { percent } from './format';

export function SummaryStrip({ holdings, totalValue }: { holdings: readonly Holding[]; totalValue: number }) {
  const language = useLanguage();
  const beta = usePortfolioStore((s) => s.riskMetrics?.beta);
  const strip = summaryStrip(holdings, totalValue);
  const item = (label: string, value: string, className?: string) => (
    <div className="pf-strip__item">
      <span className="pf-muted">{label}</span>
      <b className={className}>{value}</b>
    </div>
  );
  return (
    <div className="pf-strip" data-testid="pf-strip">
      {item(pick(T.summary.holdings, language), String(strip.holdings))}
      {item(pick(T.summary.costBasis, language), formatMoney(strip.costBasis))}
      {strip.largest && item(pick(T.summary.largest, language), `${strip.largest.symbol} ${strip.largest.percent}%`)}
      {item(pick(T.summary.assetTypes, language), String(strip.assetTypes))}
      {item(pick(T.summary.winLoss, language), `${strip.winners} / ${strip.losers}`, strip.winners >= strip.losers ? 'pf-tone--up' : 'pf-tone--down')}
      {beta !== undefined && item(pick(T.summary.beta, language), formatFixed(beta, 2))}
    </div>
  );
}

export function Allocation({ slices, onOpen }: { slices: readonly DonutSlice[]; onOpen(symbol: string): void }) {
  return (
    <div className="pf-allocation">
      <Donut slices={slices} size={120} />
      <ul className="pf-legend">
        {slices.map((slice) => (
          <li key={slice.symbol}>
            <button type="button" onClick={() => onOpen(slice.symbol)}>
              <span className="pf-dot" style={{ background: slice.colour }} aria-hidden />
              <b>{slice.symbol}</b>
              <span>{percent(slice.share)}</span>
              <span className="pf-muted">{formatMoney(slice.value)}</span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
