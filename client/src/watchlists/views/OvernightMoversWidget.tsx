// Dashboard widget "Overnight Movers": the default list's five best and five worst by day change.
import { Plus, RefreshCw } from 'lucide-react';
import { say, useLanguage } from '../../core';
import { formatSignedPercent } from '../../ui';
import { sendIntent, sendWindowEvent } from '../../workspace';
import { moverPrice, overnightMovers } from '../model/overnight';
import type { WatchAsset } from '../model/types';
import { useAssetStore } from '../state/useAssetStore';
import { WL_TEXT as T } from '../texts';
import { openAsset } from './actions';
import { useDefaultList } from './useDefaultList';
import './watchlists.css';

function open(asset: WatchAsset) {
  try {
    openAsset(asset);
  } catch {
    sendWindowEvent('vexa:open-asset', { symbol: asset.symbol, type: asset.type });
  }
}

function Column({ title, rows }: { title: string; rows: WatchAsset[] }) {
  return (
    <div className="wl-movers__col">
      <h4>{title}</h4>
      {rows.map((row) => (
        <div key={row.symbol} className="wl-movers__row" role="button" tabIndex={0} onClick={() => open(row)} data-testid={`wl-mover-${row.symbol}`}>
          <b>{row.symbol}</b>
          <span>{moverPrice(row.price)}</span>
          <span className={(row.changePercent ?? 0) > 0 ? 'wl-up' : 'wl-down'}>{formatSignedPercent(row.changePercent)}</span>
        </div>
      ))}
    </div>
  );
}

export default function OvernightMoversWidget() {
  const language = useLanguage();
  const local = useAssetStore((s) => s.watchlist);
  const { list, reload } = useDefaultList();
  const t = (pair: (typeof T.overnight)[keyof typeof T.overnight]) => say(pair, undefined, language);
  const items = list.status === 'ready' && list.items.length > 0 ? list.items : list.status === 'loading' ? [] : local;
  const { winners, losers } = overnightMovers(items);

  return (
    <div className="wl-widget wl-movers" data-testid="overnight-movers-widget">
      <div className="wl-movers__head">
        <span>{t(T.overnight.title)}</span>
        <button type="button" className="wl-icon" title={t(T.overnight.add)} aria-label={t(T.overnight.add)} onClick={() => sendIntent('vexa:open-watchlist-quickadd', {})}>
          <Plus size={12} aria-hidden />
        </button>
        <button type="button" className="wl-icon" title={t(T.overnight.refresh)} aria-label={t(T.overnight.refresh)} onClick={() => reload()}>
          <RefreshCw size={12} aria-hidden />
        </button>
      </div>
      {list.status === 'failed' && (
        <p className="wl-muted">
          {t(T.overnight.failed)}{' '}
          <button type="button" onClick={() => reload()}>
            {t(T.overnight.retry)}
          </button>
        </p>
      )}
      {list.status !== 'loading' && items.length === 0 ? (
        <p className="wl-muted">{t(T.overnight.noItems)}</p>
      ) : list.status !== 'loading' && winners.length === 0 && losers.length === 0 ? (
        <p className="wl-muted">{t(T.overnight.noMoves)}</p>
      ) : (
        <div className="wl-movers__cols">
          <Column title={t(T.overnight.top)} rows={winners} />
          <Column title={t(T.overnight.worst)} rows={losers} />
        </div>
      )}
    </div>
  );
}
