// The symbol choice of the per-symbol widgets: the watchlist's stocks in a list, or a typed symbol.
import { useEffect, useMemo, useRef, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { useAssetStore } from '../../watchlists';
import { typedSymbol } from './records';
import { INSIDER_TEXT } from './texts';

/** The stock symbols of the user's list, in its order. */
export function useWatchlistStocks(): string[] {
  const list = useAssetStore((s) => s.watchlist);
  const key = (list ?? [])
    .filter((a) => a.type === 'STOCK')
    .map((a) => a.symbol.toUpperCase())
    .join(',');
  return useMemo(() => (key ? [...new Set(key.split(','))] : []), [key]);
}

export const DEFAULT_SYMBOL = 'SPY';

/**
 * The widget's symbol: "SPY" at first, the list's first stock once the list is known, unless the
 * user (or a command) chose one before that.
 */
export function useSymbolChoice(): { symbol: string; choose(symbol: string): void; stocks: string[] } {
  const stocks = useWatchlistStocks();
  const [symbol, setSymbol] = useState(DEFAULT_SYMBOL);
  const chosen = useRef(false);
  useEffect(() => {
    if (!chosen.current && stocks.length > 0) {
      chosen.current = true;
      setSymbol(stocks[0]);
    }
  }, [stocks]);
  const choose = (next: string) => {
    const clean = typedSymbol(next);
    if (!clean) return;
    chosen.current = true;
    setSymbol(clean);
  };
  return { symbol, choose, stocks };
}

export function SymbolPicker({ symbol, stocks, onChoose }: { symbol: string; stocks: string[]; onChoose(symbol: string): void }) {
  const language = useLanguage();
  const [typed, setTyped] = useState('');
  const custom = !stocks.includes(symbol);
  return (
    <form
      className="mkt-toolbar"
      onSubmit={(event) => {
        event.preventDefault();
        if (!typed.trim()) return;
        onChoose(typed);
        setTyped('');
      }}
    >
      <select className="mkt-select" aria-label={pick(INSIDER_TEXT.symbolLabel, language)} value={custom ? '' : symbol} onChange={(e) => e.target.value && onChoose(e.target.value)}>
        <option value="">{custom ? say(INSIDER_TEXT.custom, { symbol }, language) : pick(INSIDER_TEXT.watchlist, language)}</option>
        {stocks.map((s) => (
          <option key={s} value={s}>
            {s}
          </option>
        ))}
      </select>
      <input className="mkt-input" value={typed} maxLength={10} placeholder="AAPL" aria-label={pick(INSIDER_TEXT.symbolLabel, language)} onChange={(e) => setTyped(e.target.value)} />
      <button type="submit" className="mkt-tab mkt-tab--on">
        {pick(INSIDER_TEXT.go, language)}
      </button>
    </form>
  );
}
