// The treemap of tiles: measured area, squarified layout, fills by change, labels by size, a hover
// card, and a press that opens the tile's asset.
import { memo, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { openAsset, onActivateKey } from '../dashboard/openAsset';
import { changeColor, cssColor, textColorOn } from './changeColor';
import { tileAssetSymbol, tileChange, tileLabel, tilePrice, tileValue, tileVolume, type HeatmapTile } from './payload';
import { squarify } from './squarify';

export function useSize<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setSize({ width: element.clientWidth, height: element.clientHeight });
    measure();
    const observer = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(measure) : null;
    observer?.observe(element);
    return () => observer?.disconnect();
  }, []);
  return { ref, ...size };
}

const Tile = memo(function Tile({ tile, x, y, w, h }: { tile: HeatmapTile; x: number; y: number; w: number; h: number }) {
  const fill = changeColor(tile.changePct);
  const small = w < 70 || h < 40;
  const open = () => openAsset(tileAssetSymbol(tile), tile.name, tile.assetType);
  const title = `${tile.name} (${tile.symbol}) · ${tilePrice(tile.price)} · ${tileChange(tile.changePct)}`;
  return (
    <div
      className={`mkt-tile ${small ? 'mkt-tile--small' : ''}`}
      role="button"
      tabIndex={0}
      data-symbol={tile.symbol}
      title={title}
      style={{ left: x, top: y, width: w, height: h, background: cssColor(fill), color: textColorOn(fill) }}
      onClick={open}
      onKeyDown={onActivateKey(open)}
    >
      {w >= 30 && h >= 20 && <span className="mkt-tile__label">{tileLabel(tile.symbol)}</span>}
      {w >= 50 && h >= 30 && <span className="mkt-tile__change">{tileChange(tile.changePct)}</span>}
      <div className="mkt-tile__card" role="tooltip">
        <div>{tile.name}</div>
        <div>
          {tile.symbol} · {tilePrice(tile.price)}
        </div>
        <div>{tileChange(tile.changePct)}</div>
        {tile.volume !== null && tile.volume > 0 && <div>Vol {tileVolume(tile.volume)}</div>}
      </div>
    </div>
  );
});

export function HeatmapTiles({ tiles }: { tiles: readonly HeatmapTile[] }) {
  const { ref, width, height } = useSize<HTMLDivElement>();
  const bySymbol = useMemo(() => new Map(tiles.map((t) => [t.symbol, t])), [tiles]);
  const rects = useMemo(() => squarify(tiles.map((t) => ({ id: t.symbol, value: tileValue(t) })), width, height), [tiles, width, height]);
  return (
    <div className="mkt-treemap" ref={ref} data-testid="heatmap-tiles">
      {rects.map((r) => {
        const tile = bySymbol.get(r.id);
        return tile ? <Tile key={r.id} tile={tile} x={r.x} y={r.y} w={r.w} h={r.h} /> : null;
      })}
    </div>
  );
}
