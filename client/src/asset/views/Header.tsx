// The panel's header: name, live price with its change and age, the 52-week bar, and the AI menu,
// chart pin and watchlist star.
import { useRef, useState } from 'react';
import { Pin, PinOff, Sparkles, Star } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { useDashboardPinsStore } from '../../assistant';
import type { AssetDescriptor } from '../../market';
import { formatClock, formatFixed, formatVolume, useDismiss } from '../../ui';
import { useAssetStore, type Folder } from '../../watchlists';
import { showToast } from '../../workspace';
import { KINDS_BY_CLASS } from '../model/analyses';
import type { AssetQuote } from '../model/entry';
import { priceText, signedText } from '../model/priceText';
import { staleAge } from '../model/stale';
import { rangePercent } from '../model/technical';
import { ASSET_TEXT, KIND_TEXT } from '../texts';
import { runAnalysis } from './runAnalysis';

export const chartPinId = (symbol: string) => `asset-chart:${symbol}`;

function AiMenu({ asset }: { asset: AssetDescriptor }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useDismiss(open, root, () => setOpen(false));
  return (
    <div className="ast-analyze" ref={root}>
      <button type="button" className="ast-btn" title={pick(ASSET_TEXT.ai.tooltip, language)} onClick={() => setOpen((o) => !o)}>
        <Sparkles size={14} aria-hidden /> {pick(ASSET_TEXT.ai.button, language)}
      </button>
      {open && (
        <div className="ast-menu ast-menu--right" role="menu">
          <div className="ast-menu__title">{say(ASSET_TEXT.ai.menuTitle, { symbol: asset.symbol }, language)}</div>
          <div className="ast-menu__hint">{pick(ASSET_TEXT.ai.menuHint, language)}</div>
          {KINDS_BY_CLASS[asset.type].map((kind, i) => (
            <button
              key={kind}
              type="button"
              role="menuitem"
              className={`ast-menu__item${i === 0 ? ' ast-menu__item--first' : ''}`}
              onClick={() => {
                setOpen(false);
                runAnalysis(asset, kind, pick(KIND_TEXT[kind].label, language));
              }}
            >
              <span>{pick(KIND_TEXT[kind].label, language)}</span>
              <small>{pick(KIND_TEXT[kind].description, language)}</small>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function ChartPin({ asset }: { asset: AssetDescriptor }) {
  const language = useLanguage();
  const id = chartPinId(asset.symbol);
  const pinned = useDashboardPinsStore((s) => s.pins.some((p) => p.id === id));
  const toggle = () => {
    const store = useDashboardPinsStore.getState();
    if (pinned) {
      store.removePin(id);
      showToast('info', say(ASSET_TEXT.pin.unpinned, { symbol: asset.symbol }, language));
      return;
    }
    const added = store.addPin({ id, title: `${asset.symbol} chart`, kind: 'chart', payload: { symbol: asset.symbol, type: asset.type } });
    if (added) showToast('success', say(ASSET_TEXT.pin.pinned, { symbol: asset.symbol }, language));
  };
  const label = pick(pinned ? ASSET_TEXT.pin.unpin : ASSET_TEXT.pin.pin, language);
  return (
    <button type="button" className="ast-btn ast-btn--icon" title={label} aria-label={label} aria-pressed={pinned} onClick={toggle}>
      {pinned ? <PinOff size={14} aria-hidden /> : <Pin size={14} aria-hidden />}
    </button>
  );
}

function folderRows(folders: readonly Folder[], parentId: string | null, depth: number): Array<{ folder: Folder; depth: number }> {
  return folders
    .filter((f) => f.parentId === parentId)
    .flatMap((folder) => [{ folder, depth }, ...folderRows(folders, folder.id, depth + 1)]);
}

function WatchStar({ asset }: { asset: AssetDescriptor }) {
  const language = useLanguage();
  const inList = useAssetStore((s) => s.watchlist.some((a) => a.symbol === asset.symbol));
  const folders = useAssetStore((s) => s.folders);
  const [open, setOpen] = useState(false);
  const [naming, setNaming] = useState<string | null>(null);
  const root = useRef<HTMLDivElement>(null);
  useDismiss(open, root, () => {
    setOpen(false);
    setNaming(null);
  });
  const store = () => useAssetStore.getState();
  const label = pick(inList ? ASSET_TEXT.star.folders : ASSET_TEXT.star.add, language);
  return (
    <div className="ast-analyze" ref={root}>
      <button
        type="button"
        className={`ast-btn ast-btn--icon${inList ? ' ast-star--on' : ''}`}
        title={label}
        aria-label={label}
        data-testid="asset-star"
        onClick={() => (inList ? setOpen((o) => !o) : void store().addToWatchlist({ symbol: asset.symbol, name: asset.name, type: asset.type }))}
      >
        <Star size={14} aria-hidden fill={inList ? '#facc15' : 'none'} />
      </button>
      {open && (
        <div className="ast-menu ast-menu--right" role="menu">
          <div className="ast-menu__title">{pick(ASSET_TEXT.star.saveTo, language)}</div>
          {folders.length === 0 && <div className="ast-menu__hint">{pick(ASSET_TEXT.star.noFolders, language)}</div>}
          {folderRows(folders, null, 0).map(({ folder, depth }) => {
            const holds = folder.items.includes(asset.symbol);
            return (
              <button
                key={folder.id}
                type="button"
                role="menuitemcheckbox"
                aria-checked={holds}
                className="ast-menu__item ast-menu__item--row"
                style={{ paddingLeft: 12 + depth * 14 }}
                onClick={() => (holds ? store().removeFromFolder(folder.id, asset.symbol) : store().addToFolder(folder.id, asset.symbol))}
              >
                <span className="ast-check">{holds ? '✓' : ''}</span> {folder.name}
              </button>
            );
          })}
          {naming === null ? (
            <button type="button" className="ast-menu__item ast-menu__item--row" onClick={() => setNaming('')}>
              + {pick(ASSET_TEXT.star.newFolder, language)}
            </button>
          ) : (
            <input
              autoFocus
              className="ast-input"
              placeholder={pick(ASSET_TEXT.star.folderName, language)}
              value={naming}
              onChange={(e) => setNaming(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Escape') {
                  e.stopPropagation();
                  setNaming(null);
                } else if (e.key === 'Enter' && naming.trim()) {
                  const id = store().createFolder(naming.trim(), null);
                  store().addToFolder(id, asset.symbol);
                  setNaming(null);
                }
              }}
            />
          )}
          <button
            type="button"
            className="ast-menu__item ast-menu__item--row ast-down"
            onClick={() => {
              setOpen(false);
              void store().removeFromWatchlist(asset.symbol);
            }}
          >
            {pick(ASSET_TEXT.star.remove, language)}
          </button>
        </div>
      )}
    </div>
  );
}

function Week52({ quote }: { quote: AssetQuote }) {
  const language = useLanguage();
  const { week52Low: low, week52High: high } = quote;
  if (!(low && high && low > 0 && high > 0)) return null;
  const decimals = (v: number) => (v >= 100 ? 0 : 2);
  const place = rangePercent(quote.price, low, high);
  return (
    <div className="ast-52w" data-testid="asset-52w">
      <span>{pick(ASSET_TEXT.week52, language)}</span>
      <span className="ast-down">{formatFixed(low, decimals(low))}</span>
      <span className="ast-52w__bar">
        <span className="ast-52w__dot" style={{ left: `${place}%` }} />
      </span>
      <span className="ast-up">{formatFixed(high, decimals(high))}</span>
    </div>
  );
}

export function Header({ asset, quote, loading, now }: { asset: AssetDescriptor; quote: AssetQuote | null; loading: boolean; now: number }) {
  const language = useLanguage();
  const stale = quote ? staleAge(asset.type, quote.timestamp, now) : null;
  const up = (quote?.change ?? 0) >= 0;
  return (
    <header className="ast-header">
      <div className="ast-header__name">
        <div>
          <strong data-testid="asset-symbol">{asset.symbol}</strong> <span className="ast-tag">{asset.type}</span>
        </div>
        <div className="ast-muted">{[asset.name !== asset.symbol ? asset.name : null, asset.exchange, asset.currency ?? quote?.currency].filter(Boolean).join(' · ')}</div>
      </div>
      <div className="ast-header__price">
        {!quote && loading ? (
          <span className="ast-muted">{pick(ASSET_TEXT.loading, language)}</span>
        ) : quote && quote.price > 0 ? (
          <>
            <div>
              <span className="ast-price" data-testid="asset-price">
                {priceText(quote.price, asset.type, quote.currency)}
              </span>
              {!(quote.change === 0 && quote.changePercent === 0) && (
                <span className={up ? 'ast-up' : 'ast-down'}>
                  {' '}
                  {signedText(quote.change, 2)} ({signedText(quote.changePercent, 2)}%)
                </span>
              )}
              {quote.volume > 0 && (
                <span className="ast-muted">
                  {' '}
                  {pick(ASSET_TEXT.vol, language)}
                  {formatVolume(quote.volume)}
                </span>
              )}
            </div>
            <div className="ast-muted ast-small">
              {pick(ASSET_TEXT.lastUpdate, language)}
              {formatClock(quote.timestamp)}
              {stale && (
                <span className="ast-stale" data-testid="asset-stale">
                  {' ⚠ '}
                  {say(stale.unit === 'd' ? ASSET_TEXT.staleDays : ASSET_TEXT.staleHours, { n: stale.count }, language)}
                </span>
              )}
            </div>
            <Week52 quote={quote} />
          </>
        ) : (
          <span className="ast-muted">--</span>
        )}
      </div>
      <div className="ast-header__actions">
        <AiMenu asset={asset} />
        <ChartPin asset={asset} />
        <WatchStar asset={asset} />
      </div>
    </header>
  );
}
