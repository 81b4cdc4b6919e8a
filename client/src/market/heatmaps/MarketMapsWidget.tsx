// The Dashboard's "TradingView" widget. Its Heatmap and Crypto Heatmap tabs are the app's own
// treemaps. The provider's screener, calendar and forex tabs need a chart-widget provider, and none
// is configured here, so only the app's own tabs are offered.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { lazyView } from '../views/lazyView';
import { HEATMAP_TEXT } from './texts';

const SectorHeatmap = lazyView(() => import('./SectorHeatmap'), HEATMAP_TEXT.loadingSector);
const CryptoHeatmap = lazyView(() => import('./CryptoHeatmap'), HEATMAP_TEXT.loadingCrypto);

type Tab = 'heatmap' | 'crypto';

export default function MarketMapsWidget() {
  const language = useLanguage();
  const [tab, setTab] = useState<Tab>('heatmap');
  return (
    <div className="mkt-widget mkt-maps" data-testid="market-maps">
      <div className="mkt-toolbar" role="tablist">
        {(
          [
            ['heatmap', HEATMAP_TEXT.heatmapTab],
            ['crypto', HEATMAP_TEXT.cryptoTab],
          ] as const
        ).map(([id, text]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} className={`mkt-tab ${tab === id ? 'mkt-tab--on' : ''}`} onClick={() => setTab(id)}>
            {pick(text, language)}
          </button>
        ))}
      </div>
      <div className="mkt-widget__body mkt-widget__body--fill">{tab === 'heatmap' ? <SectorHeatmap /> : <CryptoHeatmap />}</div>
    </div>
  );
}
