// Winners and losers of a list by day change, for the overnight movers widget.
import type { WatchAsset } from './types';

export const MOVERS_LIMIT = 5;

const bySymbol = (a: WatchAsset, b: WatchAsset) => (a.symbol < b.symbol ? -1 : a.symbol > b.symbol ? 1 : 0);
const change = (a: WatchAsset) => a.changePercent ?? NaN;

export function overnightMovers(assets: readonly WatchAsset[]): { winners: WatchAsset[]; losers: WatchAsset[] } {
  const finite = assets.filter((a) => Number.isFinite(change(a)));
  return {
    winners: finite
      .filter((a) => change(a) > 0)
      .sort((a, b) => change(b) - change(a) || bySymbol(a, b))
      .slice(0, MOVERS_LIMIT),
    losers: finite
      .filter((a) => change(a) < 0)
      .sort((a, b) => change(a) - change(b) || bySymbol(a, b))
      .slice(0, MOVERS_LIMIT),
  };
}

/** Four decimals below 1, else two. */
export const moverPrice = (price: number | undefined) =>
  typeof price === 'number' && Number.isFinite(price) ? price.toFixed(Math.abs(price) < 1 ? 4 : 2) : '--';
