// The quote the header shows: the backend's, completed or replaced from the daily bars when it has
// no price or no change of its own.
import { quoteFromBars, type AssetClass, type Bar } from '../../market';
import type { AssetQuote } from './entry';

export function quoteToShow(symbol: string, type: AssetClass, quote: AssetQuote | null, bars: readonly Bar[], now: number): AssetQuote | null {
  if ((!quote || !(quote.price > 0)) && bars.length > 0) return quoteFromBars(symbol, bars, now);
  if (!quote) return null;
  if ((type === 'FOREX' || type === 'COMMODITY') && bars.length >= 2) {
    const last = bars[bars.length - 1];
    const before = bars[bars.length - 2];
    const next: AssetQuote = { ...quote };
    if (quote.change === 0 && quote.changePercent === 0) {
      next.change = last.close - before.close;
      next.changePercent = before.close ? ((last.close - before.close) / before.close) * 100 : 0;
    }
    next.open ??= last.open;
    next.high ??= last.high;
    next.low ??= last.low;
    next.previousClose ??= before.close;
    return next;
  }
  return quote;
}
