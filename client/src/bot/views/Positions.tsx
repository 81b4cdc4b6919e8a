// The open positions. A row whose current price moved since the previous load is tinted green or red
// for a quarter of a second.
import { useEffect, useState } from 'react';
import { pick, useLanguage } from '../../core';
import { formatFixed, formatGrouped } from '../../ui';
import { DASH, formatBotMoney, formatBotPercent } from '../model/format';
import { botStore, useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';
import { Signed } from './parts';

export const TINT_MS = 250;

/** Tints of the rows whose price moved at the latest load, cleared after TINT_MS. */
function usePriceTints(portfolioId: string): Record<string, 'up' | 'down'> {
  const [tints, setTints] = useState<Record<string, 'up' | 'down'>>({});
  useEffect(() => {
    let previous = new Map((botStore.getState().positionsById[portfolioId] ?? []).map((p) => [p.ticker, p.currentPrice]));
    let timer: ReturnType<typeof setTimeout> | undefined;
    const unsubscribe = botStore.subscribe((state, before) => {
      const positions = state.positionsById[portfolioId];
      if (!positions || positions === before.positionsById[portfolioId]) return;
      const next: Record<string, 'up' | 'down'> = {};
      for (const p of positions) {
        const was = previous.get(p.ticker);
        if (was != null && p.currentPrice != null && was !== p.currentPrice) next[p.ticker] = p.currentPrice > was ? 'up' : 'down';
      }
      previous = new Map(positions.map((p) => [p.ticker, p.currentPrice]));
      if (Object.keys(next).length === 0) return;
      setTints(next);
      clearTimeout(timer);
      timer = setTimeout(() => setTints({}), TINT_MS);
    });
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, [portfolioId]);
  return tints;
}

export function Positions({ portfolioId }: { portfolioId: string }) {
  const language = useLanguage();
  const positions = useBotStore((s) => s.positionsById[portfolioId]);
  const error = useBotStore((s) => s.errors[`positions:${portfolioId}`]);
  const tints = usePriceTints(portfolioId);
  const C = T.positions.columns;
  return (
    <section className="bot-section" data-testid="bot-positions">
      <h3>{pick(T.panel.positions, language)}</h3>
      {error && (
        <p className="bot-error" role="alert">
          {pick(error, language)}
        </p>
      )}
      {positions && positions.length === 0 ? (
        <div className="bot-empty">
          <strong>{pick(T.positions.empty.title, language)}</strong>
          <span>{pick(T.positions.empty.body, language)}</span>
        </div>
      ) : (
        <table className="bot-table">
          <thead>
            <tr>
              {[C.ticker, C.qty, C.entry, C.current, C.pnl, C.weight, C.days].map((c) => (
                <th key={c.en}>{pick(c, language)}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {!positions
              ? [0, 1, 2, 3].map((i) => (
                  <tr key={i} className="bot-placeholder-row">
                    <td colSpan={7} />
                  </tr>
                ))
              : positions.map((p) => (
                  <tr key={p.ticker} className={tints[p.ticker] ? `bot-tint--${tints[p.ticker]}` : undefined} data-testid="bot-position-row" data-ticker={p.ticker}>
                    <td className="bot-ticker">{p.ticker}</td>
                    <td>{p.qty == null ? DASH : formatGrouped(p.qty)}</td>
                    <td>{formatBotMoney(p.entryPrice)}</td>
                    <td data-testid="bot-position-price">{formatBotMoney(p.currentPrice)}</td>
                    <td>
                      <Signed value={p.unrealizedPnl}>{formatBotMoney(p.unrealizedPnl)}</Signed>{' '}
                      <small>
                        <Signed value={p.unrealizedPnlPct}>{formatBotPercent(p.unrealizedPnlPct == null ? null : p.unrealizedPnlPct * 100)}</Signed>
                      </small>
                    </td>
                    <td>{p.weight == null ? DASH : `${formatFixed(p.weight * 100, 1)}%`}</td>
                    <td>{p.daysHeld == null ? DASH : `${p.daysHeld}d`}</td>
                  </tr>
                ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
