// The Dashboard's "TradingView" widget. Its Heatmap and Crypto Heatmap tabs are the app's own
// treemaps; the screener, calendar and forex tabs are provider widgets, offered only while a
// chart-widget provider is configured.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { ProviderWidget } from '../charts/ProviderWidget';
import { CHART_WIDGET_PROVIDER } from '../charts/widgetProvider';
import { DASHBOARD_PROVIDER_TABS } from '../charts/widgetSettings';
import { lazyView } from '../views/lazyView';
import { HEATMAP_TEXT } from './texts';

const SectorHeatmap = lazyView(() => import('./SectorHeatmap'), HEATMAP_TEXT.loadingSector);
const CryptoHeatmap = lazyView(() => import('./CryptoHeatmap'), HEATMAP_TEXT.loadingCrypto);

type OwnTab = 'heatmap' | 'crypto';
type ProviderTab = keyof typeof DASHBOARD_PROVIDER_TABS;
type Tab = OwnTab | ProviderTab;

const OWN_TABS: ReadonlyArray<readonly [OwnTab, { en: string; es: string }]> = [
  ['heatmap', HEATMAP_TEXT.heatmapTab],
  ['crypto', HEATMAP_TEXT.cryptoTab],
];
const PROVIDER_TABS: ReadonlyArray<readonly [ProviderTab, { en: string; es: string }]> = [
  ['screener', HEATMAP_TEXT.screenerTab],
  ['calendar', HEATMAP_TEXT.calendarTab],
  ['forex', HEATMAP_TEXT.forexTab],
];

export default function MarketMapsWidget() {
  const language = useLanguage();
  const [tab, setTab] = useState<Tab>('heatmap');
  const provider = CHART_WIDGET_PROVIDER;
  const tabs = provider ? [...OWN_TABS, ...PROVIDER_TABS] : OWN_TABS;
  let body;
  if (tab === 'heatmap') body = <SectorHeatmap />;
  else if (tab === 'crypto') body = <CryptoHeatmap />;
  else if (provider) body = <ProviderWidget key={tab} provider={provider} widget={DASHBOARD_PROVIDER_TABS[tab]} title={pick(PROVIDER_TABS.find(([id]) => id === tab)![1], language)} />;
  return (
    <div className="mkt-widget mkt-maps" data-testid="market-maps">
      <div className="mkt-toolbar" role="tablist">
        {tabs.map(([id, text]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} className={`mkt-tab ${tab === id ? 'mkt-tab--on' : ''}`} onClick={() => setTab(id)}>
            {pick(text, language)}
          </button>
        ))}
      </div>
      <div className="mkt-widget__body mkt-widget__body--fill">{body}</div>
    </div>
  );
}
