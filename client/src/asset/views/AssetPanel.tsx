// The asset panel: header, chart, and the column of sections for the asset's class, loaded and
// refreshed by useAssetData.
import { Suspense, useEffect, useRef, useState } from 'react';
import { pick, useLanguage } from '../../core';
import { ASSET_MAIN_CHART_VIEW, classifySymbol, type AssetClass, type AssetDescriptor } from '../../market';
import { useNow } from '../../ui';
import type { PanelBodyProps } from '../../workspace';
import { useWindowEvent } from '../../workspace';
import { rec, text } from '../model/records';
import { useAssetData } from '../state/useAssetData';
import { ASSET_TEXT } from '../texts';
import { NotesSection } from '../notes/NotesSection';
import { CompanyColumn } from './CompanyColumn';
import { CryptoMarketData, ForexSections, CommodityStats, MarketBar, NewsList, OrderBook } from './ExtraSections';
import { Header } from './Header';
import { CryptoMarketCard, RecentTrades, RelatedCommodities, Seasonality } from './MoreSections';
import { PerformanceSection, StructureChart, StructureSection, TechnicalSection, TradingData } from './MarketSections';
import { LoadingWrapper, sectionAnchor } from './parts';
import { useSectionHold, type SectionHold } from './useSectionHold';
import './asset.css';

// Ages and the stale badge need no finer step than 30 seconds.
const CLOCK_STEP_MS = 30_000;

const CLASSES: readonly AssetClass[] = ['STOCK', 'CRYPTO', 'FOREX', 'COMMODITY'];

/** The asset from the panel's params, checked; a bad class falls back to the one the symbol suggests. */
export function assetFromParams(params: Record<string, unknown>): AssetDescriptor | null {
  const raw = rec(params.asset);
  const symbol = text(raw?.symbol)?.trim().toUpperCase();
  if (!symbol) return null;
  const type = CLASSES.includes(raw?.type as AssetClass) ? (raw?.type as AssetClass) : classifySymbol(symbol);
  return { symbol, type, name: text(raw?.name) ?? symbol, exchange: text(raw?.exchange), currency: text(raw?.currency) };
}

const TWO_COLUMNS_FROM = 900;

function useWidth(node: React.RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const element = node.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    // The observer reports the first size as soon as it starts watching.
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [node]);
  return width;
}

function chartHeight(): number {
  const window40 = typeof window === 'undefined' ? 420 : window.innerHeight * 0.4;
  return Math.max(320, Math.min(420, window40));
}

export default function AssetPanel({ params, updateParams, active = true }: PanelBodyProps) {
  const asset = assetFromParams(params);
  if (!asset) return null;
  return <AssetView key={`${asset.type}-${asset.symbol}`} asset={asset} params={params} updateParams={updateParams} active={active} />;
}

function AssetView({ asset, params, updateParams, active }: { asset: AssetDescriptor; params: Record<string, unknown>; updateParams: PanelBodyProps['updateParams']; active: boolean }) {
  const language = useLanguage();
  const data = useAssetData(asset, active);
  const now = useNow(CLOCK_STEP_MS);
  const scroller = useRef<HTMLDivElement>(null);
  const width = useWidth(scroller);
  const latestParams = useRef(params);
  useEffect(() => {
    latestParams.current = params;
  });

  // Opened at a section, the panel goes there at once; asked later, it scrolls there smoothly.
  const [hold, setHold] = useState<SectionHold>(() => {
    const section = text(params.activeSection);
    return { anchorId: section ? sectionAnchor(asset.symbol, section) : null, request: 0 };
  });
  useSectionHold(scroller, hold);

  useWindowEvent('vexa:focus-asset-section', (payload) => {
    if (typeof payload.section !== 'string') return false;
    if (payload.symbol && payload.symbol.toUpperCase() !== asset.symbol) return false;
    const section = payload.section;
    setHold((previous) => ({ anchorId: sectionAnchor(asset.symbol, section), request: previous.request + 1, smooth: true }));
    updateParams({ ...latestParams.current, activeSection: section });
  });


  const { entry, quote, extras, loadingParts } = data;

  if (data.error && !quote && !(entry?.bars.length ?? 0)) {
    return (
      <div className="ast-panel ast-panel--error" data-testid="asset-error">
        {data.error === 'No data available for this symbol' ? pick(ASSET_TEXT.noData, language) : data.error}
      </div>
    );
  }
  const bars = entry?.bars ?? [];
  const price = quote && quote.price > 0 ? quote.price : undefined;
  const fundamentals = entry?.fundamentals ?? null;
  const company = rec(fundamentals?.company);
  const technical = entry?.technical ?? null;
  const ChartView = ASSET_MAIN_CHART_VIEW;
  const twoColumns = asset.type === 'STOCK' && width > TWO_COLUMNS_FROM;

  const market = (
    <div className="ast-column">
      {quote && <TradingData asset={asset} quote={quote} forexQuote={entry?.forexQuote ?? null} />}
      {asset.type === 'FOREX' && <ForexSections asset={asset} price={price ?? 0} status={extras.forexStatus} now={now} />}
      {!!extras.marketStructure && <StructureSection asset={asset} record={extras.marketStructure} quotePrice={price} firstBarTime={bars[0]?.time} />}
      {!!extras.marketStructure && bars.length > 0 && <StructureChart asset={asset} record={extras.marketStructure} bars={bars} />}
      <LoadingWrapper loading={loadingParts.has('technical')} hasData={technical !== null} label={pick(ASSET_TEXT.sections.technical, language)} onRetry={() => data.reloadPart('technical')}>
        {technical && <TechnicalSection asset={asset} summary={technical} price={price} />}
      </LoadingWrapper>
      {bars.length > 0 && price !== undefined && <PerformanceSection asset={asset} bars={bars} price={price} />}
      {asset.type === 'CRYPTO' && <CryptoMarketCard asset={asset} summary={extras.cryptoSummary} />}
      {asset.type === 'CRYPTO' && (
        <LoadingWrapper loading={loadingParts.has('cryptoMarketData')} hasData={!!rec(extras.cryptoMarketData)} label={pick(ASSET_TEXT.sections.marketData, language)} onRetry={() => data.reloadPart('cryptoMarketData')}>
          <CryptoMarketData asset={asset} data={extras.cryptoMarketData} />
        </LoadingWrapper>
      )}
      {asset.type === 'COMMODITY' && (
        <>
          <CommodityStats asset={asset} stats={extras.commodityStats} />
          <RelatedCommodities asset={asset} related={extras.commodityRelated} />
          <Seasonality asset={asset} seasonality={extras.seasonality} />
        </>
      )}
    </div>
  );
  const companyColumn =
    asset.type === 'STOCK' ? <CompanyColumn asset={asset} fundamentals={fundamentals} company={company} entry={entry} /> : null;

  return (
    <div className="ast-panel" ref={scroller} data-testid={`asset-panel-${asset.symbol}`}>
      <Header asset={{ ...asset, exchange: asset.exchange ?? text(company?.exchange) }} quote={quote} loading={data.loading} now={now} />
      <div id={sectionAnchor(asset.symbol, 'chart')} className="ast-chart" data-testid="asset-chart-area">
        <Suspense fallback={<div className="ast-skeleton" style={{ height: chartHeight() }} />}>
          <ChartView symbol={asset.symbol} assetClass={asset.type} exchange={asset.type === 'STOCK' ? (text(company?.exchange) ?? null) : null} bars={bars.length ? bars : null} height={chartHeight()} />
        </Suspense>
      </div>
      <MarketBar asset={asset} stockStatus={extras.stockStatus} cryptoSummary={extras.cryptoSummary} />
      {twoColumns ? (
        <div className="ast-two">
          {market}
          {companyColumn}
        </div>
      ) : (
        <>
          {market}
          {companyColumn}
        </>
      )}
      {asset.type === 'CRYPTO' && (
        <div className={width > TWO_COLUMNS_FROM ? 'ast-two' : 'ast-column'}>
          <LoadingWrapper loading={loadingParts.has('orderBook')} hasData={!!rec(extras.orderBook)} label={pick(ASSET_TEXT.sections.orderBook, language)} onRetry={() => data.reloadPart('orderBook')}>
            <OrderBook asset={asset} book={extras.orderBook} />
          </LoadingWrapper>
          <RecentTrades asset={asset} trades={extras.cryptoTrades} />
        </div>
      )}
      <div id={sectionAnchor(asset.symbol, 'notes')}>
        <NotesSection symbol={asset.symbol} compact />
      </div>
      <LoadingWrapper loading={loadingParts.has('news')} hasData={(entry?.news.length ?? 0) > 0} label={pick(ASSET_TEXT.sections.news, language)} onRetry={() => data.reloadPart('news')} hideUnavailable>
        <NewsList news={entry?.news ?? []} now={now} />
      </LoadingWrapper>
    </div>
  );
}
