// An asset's chart with its range buttons: the bars of the chosen range are loaded here and handed to
// the main chart, which draws them itself or shows the provider's widget.
import { useEffect, useState } from 'react';
import { pick, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { marketData } from '../data/client';
import { CHART_RANGES, type AssetClass, type Bar, type ChartRange } from '../data/types';
import { AssetMainChart } from './AssetMainChart';
import { CHART_TEXT } from './texts';
import '../market.css';

export interface AssetChartProps {
  symbol: string;
  assetClass: AssetClass;
  exchange?: string | null;
  initialRange?: ChartRange;
  height?: number;
}

type Load = { key: string; state: 'loading' } | { key: string; state: 'failed' } | { key: string; state: 'ready'; bars: Bar[] };

export function AssetChart({ symbol, assetClass, exchange, initialRange = '3M', height = 360 }: AssetChartProps) {
  const language = useLanguage();
  const [range, setRange] = useState<ChartRange>(initialRange);
  const [attempt, setAttempt] = useState(0);
  const key = `${assetClass}|${symbol}|${range}|${attempt}`;
  const [load, setLoad] = useState<Load>({ key, state: 'loading' });

  useEffect(() => {
    let live = true;
    marketData.fetchBars(symbol, assetClass, range).then(
      (bars) => live && setLoad({ key, state: 'ready', bars }),
      () => live && setLoad({ key, state: 'failed' }),
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  // An answer for an earlier symbol or range reads as loading until this one's arrives.
  const current: Load = load.key === key ? load : { key, state: 'loading' };
  let body;
  if (current.state === 'loading') {
    body = (
      <div className="mkt-empty" style={{ height }}>
        <Spinner size={14} /> {pick(CHART_TEXT.loading, language)}
      </div>
    );
  } else if (current.state === 'failed') {
    body = (
      <div className="mkt-empty" style={{ height }} role="alert">
        <div>{pick(CHART_TEXT.failed, language)}</div>
        <button type="button" className="mkt-tab" onClick={() => setAttempt((n) => n + 1)}>
          {pick(CHART_TEXT.retry, language)}
        </button>
      </div>
    );
  } else {
    body = <AssetMainChart symbol={symbol} assetClass={assetClass} exchange={exchange} bars={current.bars} height={height} />;
  }
  return (
    <div className="mkt-asset-chart-view" data-testid="asset-chart-view">
      <div className="mkt-toolbar" role="group" aria-label={pick(CHART_TEXT.ranges, language)}>
        {CHART_RANGES.map((r) => (
          <button key={r} type="button" className={`mkt-tab ${r === range ? 'mkt-tab--on' : ''}`} aria-pressed={r === range} onClick={() => setRange(r)}>
            {r}
          </button>
        ))}
      </div>
      {body}
    </div>
  );
}

export default AssetChart;
