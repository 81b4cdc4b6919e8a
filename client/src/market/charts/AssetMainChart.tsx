// An asset's main chart: the provider's advanced chart when a provider is configured and can show the
// symbol, else (or when the widget never says it is ready) the app's own candles drawn from the bars
// the caller already holds. The widget is embedded again only when the translated symbol changes.
import { useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { ChartAttribution, classDecimals, openOutsideLink, PriceChart } from '../../ui';
import { useMarketConfigStore } from '../data/marketConfig';
import type { AssetClass, Bar } from '../data/types';
import { ChartWidgetFrame } from './ChartWidgetFrame';
import { needsOwnChart, providerSymbolPath, toTradingViewSymbol } from './symbolTranslation';
import { CHART_TEXT } from './texts';
import { CHART_WIDGET_PROVIDER, type ChartWidgetProvider } from './widgetProvider';
import type { WidgetPhase } from './widgetReadiness';
import { advancedChart } from './widgetSettings';
import '../market.css';

export interface AssetMainChartProps {
  symbol: string;
  assetClass: AssetClass;
  /** The fundamentals' exchange code (for example XNAS), when known. */
  exchange?: string | null;
  /** Bars already loaded for the asset; the own chart draws these. */
  bars: readonly Bar[] | null;
  height?: number;
  /** The configured provider; tests hand in their own. */
  provider?: ChartWidgetProvider | null;
}

/** Grey candle shapes standing in for a chart without bars. */
function CandlePlaceholder({ height }: { height: number }) {
  const candles = [40, 55, 35, 60, 50, 70, 45, 65, 58, 75, 62, 80];
  return (
    <svg className="mkt-candles-placeholder" viewBox="0 0 120 100" preserveAspectRatio="none" style={{ height }} aria-hidden data-testid="chart-placeholder">
      {candles.map((top, i) => (
        <g key={i} fill="#374151" stroke="#374151">
          <line x1={i * 10 + 5} x2={i * 10 + 5} y1={100 - top - 8} y2={100 - top + 30} strokeWidth="0.6" />
          <rect x={i * 10 + 2} y={100 - top} width="6" height="22" />
        </g>
      ))}
    </svg>
  );
}

function OwnChart({ symbol, assetClass, bars, height, timedOut }: { symbol: string; assetClass: AssetClass; bars: readonly Bar[] | null; height: number; timedOut: boolean }) {
  const language = useLanguage();
  const simulated = useMarketConfigStore((state) => state.config.simulated === true);
  const source = simulated ? pick(CHART_TEXT.simulated, language) : 'EODHD';
  const last = bars?.length ? bars[bars.length - 1].close : null;
  return (
    <div className="mkt-asset-chart__own" data-testid="own-chart">
      {bars?.length ? (
        <PriceChart kind="candles" data={bars} volume decimals={classDecimals(assetClass, last)} height={height} ariaLabel={say(CHART_TEXT.chartLabel, { symbol }, language)} />
      ) : (
        <CandlePlaceholder height={height} />
      )}
      <span className="mkt-asset-chart__caption" title={pick(simulated ? CHART_TEXT.ownChartTipSimulated : CHART_TEXT.ownChartTip, language)}>
        {say(timedOut ? CHART_TEXT.ownChartTimedOut : CHART_TEXT.ownChart, { source }, language)}
        {bars?.length ? <> · <ChartAttribution /></> : null}
      </span>
    </div>
  );
}

export function AssetMainChart({ symbol, assetClass, exchange, bars, height = 360, provider = CHART_WIDGET_PROVIDER }: AssetMainChartProps) {
  const language = useLanguage();
  const translated = toTradingViewSymbol(symbol, assetClass, exchange);
  // The phase belongs to the widget of one translated symbol; another symbol starts from loading.
  const [widget, setWidget] = useState<{ symbol: string; phase: WidgetPhase }>({ symbol: translated, phase: 'loading' });
  const phase = widget.symbol === translated ? widget.phase : 'loading';

  if (!provider || needsOwnChart(symbol, assetClass)) {
    return (
      <div className="mkt-asset-chart" data-testid="asset-chart" data-chart="own">
        <OwnChart symbol={symbol} assetClass={assetClass} bars={bars} height={height} timedOut={false} />
        {provider && <OpenInProvider provider={provider} translated={translated} />}
      </div>
    );
  }
  if (phase === 'failed') {
    return (
      <div className="mkt-asset-chart" data-testid="asset-chart" data-chart="failed">
        <div className="mkt-empty">{pick(CHART_TEXT.unavailable, language)}</div>
      </div>
    );
  }
  const timedOut = phase === 'timedOut';
  return (
    <div className="mkt-asset-chart" data-testid="asset-chart" data-chart={timedOut ? 'own' : 'widget'}>
      {timedOut ? (
        <OwnChart symbol={symbol} assetClass={assetClass} bars={bars} height={height} timedOut />
      ) : (
        <div className="mkt-asset-chart__widget" style={{ height }}>
          <ChartWidgetFrame
            key={translated}
            provider={provider}
            widget={advancedChart(translated, provider.siteUrl)}
            title={say(CHART_TEXT.chartLabel, { symbol }, language)}
            onPhase={(next) => setWidget({ symbol: translated, phase: next })}
          />
          <span className="mkt-asset-chart__caption">{pick(CHART_TEXT.widgetCaption, language)}</span>
        </div>
      )}
      <OpenInProvider provider={provider} translated={translated} />
    </div>
  );
}

function OpenInProvider({ provider, translated }: { provider: ChartWidgetProvider; translated: string }) {
  const language = useLanguage();
  return (
    <button type="button" className="mkt-tab mkt-asset-chart__open" title={pick(CHART_TEXT.openProviderTip, language)} onClick={() => void openOutsideLink(provider.siteUrl + providerSymbolPath(translated))}>
      {pick(CHART_TEXT.openProvider, language)}
    </button>
  );
}

export default AssetMainChart;
