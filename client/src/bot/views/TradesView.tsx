// Every trade, fifty at a time, filtered by the server on status; a filter change starts from the first page.
import { useEffect } from 'react';
import { fill, pick, useLanguage } from '../../core';
import { formatGrouped } from '../../ui';
import { DASH, formatBotMoney, formatRelative } from '../model/format';
import { isClosedTrade } from '../model/parse';
import { botStore, useBotStore } from '../state/stores';
import type { TradeStatusFilter } from '../state/createBotStore';
import { BOT_TEXT as T } from '../texts';
import { Signed } from './parts';

const FILTERS: Array<['all' | 'open' | 'closed', TradeStatusFilter]> = [
  ['all', null],
  ['open', 'OPEN'],
  ['closed', 'CLOSED'],
];

export function TradesView({ portfolioId, now, onOpen }: { portfolioId: string; now: number; onOpen: (tradeId: string) => void }) {
  const language = useLanguage();
  const list = useBotStore((s) => s.allTradesById[portfolioId]);
  const loading = useBotStore((s) => s.loading.allTrades);
  const error = useBotStore((s) => s.errors[`allTrades:${portfolioId}`]);
  const status = list?.status ?? null;
  useEffect(() => {
    void botStore.getState().loadTradesPage(portfolioId, { reset: true, status: botStore.getState().allTradesById[portfolioId]?.status ?? null });
  }, [portfolioId]);
  const C = T.positions.columns;
  const V = T.tradesView;
  return (
    <section className="bot-section" data-testid="bot-trades-view">
      <div className="bot-section__head">
        <div className="bot-filters" role="group">
          {FILTERS.map(([name, value]) => (
            <button
              key={name}
              type="button"
              className={`bot-chip-button${status === value ? ' bot-chip-button--on' : ''}`}
              aria-pressed={status === value}
              onClick={() => void botStore.getState().loadTradesPage(portfolioId, { reset: true, status: value })}
            >
              {pick(V[name], language)}
            </button>
          ))}
        </div>
        <span className="bot-muted" data-testid="bot-trades-loaded">
          {fill(pick(V.loaded, language), { n: list?.trades.length ?? 0 })}
        </span>
      </div>
      {error && (
        <p className="bot-error" role="alert">
          {pick(error, language)}
        </p>
      )}
      {list && list.trades.length === 0 && !loading ? (
        <p className="bot-empty">{pick(V.empty, language)}</p>
      ) : (
        <table className="bot-table">
          <thead>
            <tr>
              {[C.ticker, V.side, V.status, C.qty, C.entry, V.exit, V.pnlTime].map((c) => (
                <th key={c.en}>{pick(c, language)}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {(list?.trades ?? []).map((t) => (
              <tr key={t.id} className="bot-clickable" onClick={() => onOpen(t.id)} data-testid="bot-trade-row">
                <td className="bot-ticker">{t.ticker}</td>
                <td>{t.side}</td>
                <td>{t.status}</td>
                <td>{t.qty == null ? DASH : formatGrouped(t.qty)}</td>
                <td>{formatBotMoney(t.entryPrice)}</td>
                <td>{formatBotMoney(t.exitPrice)}</td>
                <td>{isClosedTrade(t) ? <Signed value={t.realizedPnl}>{formatBotMoney(t.realizedPnl)}</Signed> : formatRelative(t.openedAt, now, language)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {list?.nextCursor && (
        <button
          type="button"
          className="bot-link"
          disabled={loading}
          onClick={() => void botStore.getState().loadTradesPage(portfolioId, { cursor: list.nextCursor })}
        >
          {pick(loading ? V.loadingMore : V.loadMore, language)}
        </button>
      )}
    </section>
  );
}
