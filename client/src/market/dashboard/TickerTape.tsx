// Second line of the Dashboard: every overview price sliding left in an endless loop. The row is
// laid out twice and the track moves by half its width, so the loop has no seam. Prices update in
// place and flash when they move; with reduced motion the tape stands still and scrolls by hand.
import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { openAsset, onActivateKey } from './openAsset';
import { buildTickerItems, tickerChangeText, tickerPriceText, type TickerItem } from './tickerItems';
import { useDashboardStore } from './useDashboardStore';
import '../market.css';

export const TAPE_SPEED_PX_PER_S = 50;
export const FLASH_MS = 1000;
const UNMEASURED_LOOP_S = 60;

function useReducedMotion(): boolean {
  const query = typeof window !== 'undefined' && window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  const [reduced, setReduced] = useState(() => Boolean(query?.matches));
  useEffect(() => {
    if (!query) return;
    const onChange = () => setReduced(query.matches);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [query]);
  return reduced;
}

const TapeItem = memo(function TapeItem({ item }: { item: TickerItem }) {
  const ref = useRef<HTMLSpanElement>(null);
  const shown = useRef(item.price);
  const [flash, setFlash] = useState<'up' | 'down' | null>(null);
  useEffect(() => {
    const before = shown.current;
    shown.current = item.price;
    if (before === item.price) return;
    const direction = item.price > before ? 'up' : 'down';
    setFlash(direction);
    ref.current?.animate?.(
      [{ backgroundColor: direction === 'up' ? 'rgba(34, 197, 94, 0.25)' : 'rgba(239, 68, 68, 0.25)' }, { backgroundColor: 'rgba(0, 0, 0, 0)' }],
      { duration: FLASH_MS, easing: 'ease-out' },
    );
    const timer = setTimeout(() => setFlash(null), FLASH_MS);
    return () => clearTimeout(timer);
  }, [item.price]);
  const clickable = item.assetClass !== null;
  const open = () => item.assetClass && openAsset(item.realSymbol, item.name, item.assetClass);
  return (
    <span
      ref={ref}
      className={`mkt-tape__item ${clickable ? 'mkt-tape__item--link' : ''}`}
      data-symbol={item.symbol}
      data-flash={flash ?? undefined}
      role={clickable ? 'button' : undefined}
      tabIndex={clickable ? 0 : undefined}
      onClick={clickable ? open : undefined}
      onKeyDown={clickable ? onActivateKey(open) : undefined}
    >
      <span className="mkt-tape__symbol">{item.symbol}</span>
      <span className="mkt-tape__price">{tickerPriceText(item)}</span>
      <span className={`mkt-tape__change ${item.up ? 'mkt-tape__change--up' : 'mkt-tape__change--down'}`}>{tickerChangeText(item)}</span>
    </span>
  );
});

export function TickerTape() {
  const data = useDashboardStore((s) => s.data);
  const items = useMemo(() => buildTickerItems(data), [data]);
  const reduced = useReducedMotion();
  const trackRef = useRef<HTMLDivElement>(null);
  const [loopSeconds, setLoopSeconds] = useState(UNMEASURED_LOOP_S);
  // The row is rebuilt (and measured again) only when the symbols change.
  const symbolsKey = items.map((i) => i.symbol).join('|');

  // Measured once the page has laid the row out, rather than by forcing a layout of the whole page
  // while it mounts; a row not yet shown (width 0) is measured when it first is.
  useEffect(() => {
    const track = trackRef.current;
    if (!track || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      const width = track.scrollWidth;
      if (width <= 0) return;
      observer.disconnect();
      setLoopSeconds(width / 2 / TAPE_SPEED_PX_PER_S);
    });
    observer.observe(track);
    return () => observer.disconnect();
  }, [symbolsKey]);

  if (!items.length) return <div className="mkt-tape" data-testid="ticker-tape" />;
  return (
    <div className={`mkt-tape ${reduced ? 'mkt-tape--still' : ''}`} data-testid="ticker-tape">
      <div
        ref={trackRef}
        key={symbolsKey}
        className="mkt-tape__track"
        style={reduced ? undefined : { animationDuration: `${loopSeconds}s` }}
      >
        {[0, 1].map((copy) => (
          <span className="mkt-tape__row" key={copy} aria-hidden={copy === 1 ? true : undefined}>
            {items.map((item) => (
              <TapeItem key={item.symbol} item={item} />
            ))}
          </span>
        ))}
      </div>
    </div>
  );
}
