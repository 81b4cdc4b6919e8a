// The sector heatmap: the S&P 500 (and any further market of the table) by market cap and change.
import { useState } from 'react';
import { pick, say, useLanguage, type Language } from '../../core';
import { formatClock } from '../../ui';
import { useWindowEvent } from '../../workspace';
import { HeatmapTiles } from './HeatmapTiles';
import type { HeatmapPayload } from './payload';
import { useSectorHeatmap } from './sharedSectorHeatmap';
import { HEATMAP_TEXT, SECTOR_MARKETS } from './texts';

function SourceBadge({ data, language }: { data: HeatmapPayload; language: Language }) {
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  if (data.tileMarketCapSource === 'proxy' && data.marketCapProxy === true) {
    return <span className="mkt-badge" title={t(HEATMAP_TEXT.proxyTip)}>{t(HEATMAP_TEXT.proxy)}</span>;
  }
  if (data.tileMarketCapSource !== 'mixed') return null;
  if (typeof data.mcapCoveragePct === 'number') {
    const c = Math.round(data.mcapCoveragePct);
    const p = Math.max(0, Math.min(100, 100 - c));
    return (
      <span className="mkt-badge" title={say(HEATMAP_TEXT.mixedCoverageTip, { c, p }, language)}>
        {say(HEATMAP_TEXT.mixedCoverage, { c }, language)}
      </span>
    );
  }
  return <span className="mkt-badge" title={t(HEATMAP_TEXT.mixedTip)}>{t(HEATMAP_TEXT.mixed)}</span>;
}

export default function SectorHeatmap() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const [market, setMarket] = useState<string>(SECTOR_MARKETS[0].id);
  const { data, error, loading } = useSectorHeatmap(market);
  useWindowEvent('vexa:focus-widget', ({ widget, market: wanted }) => {
    if (widget !== 'sector-heatmap' || !SECTOR_MARKETS.some((m) => m.id === wanted)) return false;
    setMarket(wanted as string);
    // The Dashboard also brings the widget into view.
    return false;
  });
  const label = SECTOR_MARKETS.find((m) => m.id === market)?.label ?? market;

  let body;
  if (!data && (loading || !error)) body = <div className="mkt-empty">{t(HEATMAP_TEXT.loading)}</div>;
  else if (data?.unavailable) {
    body = (
      <div className="mkt-empty">
        <div>{market === 'sp500' ? t(HEATMAP_TEXT.unavailable) : say(HEATMAP_TEXT.notLoaded, { label }, language)}</div>
        <div className="mkt-muted">{data.reason || t(HEATMAP_TEXT.tryLater)}</div>
      </div>
    );
  } else if (error && !data?.tiles.length) body = <div className="mkt-empty">{say(HEATMAP_TEXT.failed, { error }, language)}</div>;
  else body = <HeatmapTiles tiles={data?.tiles ?? []} />;

  return (
    <div className="mkt-widget" data-testid="sector-heatmap">
      <div className="mkt-toolbar">
        <span className="mkt-muted">{t(HEATMAP_TEXT.market)}</span>
        {SECTOR_MARKETS.map((m) => (
          <button key={m.id} type="button" className={`mkt-tab ${m.id === market ? 'mkt-tab--on' : ''}`} onClick={() => setMarket(m.id)}>
            {m.label}
          </button>
        ))}
        {data && <SourceBadge data={data} language={language} />}
        <span className="mkt-spacer" />
        {data && <span className="mkt-muted">{formatClock(data.asOf)}</span>}
      </div>
      <div className="mkt-widget__body mkt-widget__body--fill">{body}</div>
    </div>
  );
}
