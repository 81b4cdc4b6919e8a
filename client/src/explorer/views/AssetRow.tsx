// One row of search results or top movers: symbol and name, then the price and change when the row
// has a price, else its exchange, currency and class badges. It opens on click and drags as an asset.
import { useState, type MouseEvent } from 'react';
import { fill, pick, say, useLanguage } from '../../core';
import type { AssetDescriptor } from '../../market';
import { ContextMenu, formatPrice, formatSignedPercent, type ContextMenuEntry } from '../../ui';
import { CLASS_BADGE, WATCHLIST_TEXT, analyzeWithAi, copySymbol, exchangeBadge, openAsset, useAssetStore } from '../../watchlists';
import { startAssetDrag } from '../../workspace';
import { EX_TEXT } from '../texts';

const MENU = WATCHLIST_TEXT.menu;

export interface RowAsset extends AssetDescriptor {
  price?: number;
  changePercent?: number;
}

export function AssetRow({ asset }: { asset: RowAsset }) {
  const language = useLanguage();
  const inList = useAssetStore((s) => s.watchlist.some((a) => a.symbol === asset.symbol));
  const [menu, setMenu] = useState<{ x: number; y: number } | null>(null);
  const hasPrice = typeof asset.price === 'number' && Number.isFinite(asset.price);
  const change = asset.changePercent ?? 0;

  const entries: ContextMenuEntry[] = [
    { label: say(MENU.open, undefined, language), onSelect: () => openAsset(asset) },
    { label: say(MENU.analyze, undefined, language), onSelect: () => analyzeWithAi([asset]) },
    'separator',
    inList
      ? { label: say(MENU.inWatchlist, undefined, language), onSelect: () => undefined, disabled: true }
      : { label: say(MENU.addToWatchlist, undefined, language), onSelect: () => void useAssetStore.getState().addToWatchlist(asset), testId: 'menu-add-to-watchlist' },
    'separator',
    { label: say(MENU.copy, undefined, language), onSelect: () => copySymbol(asset.symbol) },
  ];

  return (
    <>
      <div
        className="ex-row"
        data-onboarding="asset-row"
        role="button"
        tabIndex={0}
        title={`${asset.symbol} — ${asset.name}`}
        draggable
        onDragStart={(e) => startAssetDrag(e.dataTransfer, asset)}
        onClick={() => openAsset(asset)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') openAsset(asset);
        }}
        onContextMenu={(e: MouseEvent) => {
          e.preventDefault();
          setMenu({ x: e.clientX, y: e.clientY });
        }}
        data-testid={`ex-row-${asset.symbol}`}
      >
        <b className="ex-row__symbol">{asset.symbol}</b>
        <span className="ex-row__name">{asset.name}</span>
        {hasPrice ? (
          <>
            <span className="ex-row__price">{formatPrice(asset.price, asset.type)}</span>
            <span className={change > 0 ? 'wl-up' : change < 0 ? 'wl-down' : 'wl-flat'}>{formatSignedPercent(asset.changePercent)}</span>
          </>
        ) : (
          <span className="ex-row__badges">
            {asset.type === 'STOCK' && asset.exchange && (
              <span className="ex-badge" title={fill(pick(EX_TEXT.exchange, language), { exchange: asset.exchange })}>
                {exchangeBadge(asset.exchange)}
              </span>
            )}
            {asset.type === 'STOCK' && asset.currency && asset.currency.toUpperCase() !== 'USD' && (
              <span className="ex-badge" title={fill(pick(EX_TEXT.quotedIn, language), { currency: asset.currency })}>
                {asset.currency}
              </span>
            )}
            <span className="ex-badge ex-badge--class">{CLASS_BADGE[asset.type]}</span>
          </span>
        )}
      </div>
      {menu && <ContextMenu x={menu.x} y={menu.y} entries={entries} onClose={() => setMenu(null)} />}
    </>
  );
}
