// The last 20 trades as cards, filtered here by All / Open / Closed; a click opens the detail.
import { useState } from 'react';
import { pick, sayCount, useLanguage } from '../../core';
import { isClosedTrade } from '../model/parse';
import { useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';
import { TradeCard } from './TradeCard';

type Filter = 'all' | 'open' | 'closed';

export function RecentTrades({ portfolioId, now, onOpen }: { portfolioId: string; now: number; onOpen: (tradeId: string) => void }) {
  const language = useLanguage();
  const [filter, setFilter] = useState<Filter>('all');
  const trades = useBotStore((s) => s.recentTradesById[portfolioId]);
  const error = useBotStore((s) => s.errors[`trades:${portfolioId}`]);
  const shown = (trades ?? []).filter((t) => filter === 'all' || (filter === 'closed') === isClosedTrade(t));
  return (
    <section className="bot-section" data-testid="bot-recent-trades">
      <div className="bot-section__head">
        <h3>{pick(T.panel.recentTrades, language)}</h3>
        <span className="bot-muted">
          {shown.length} {sayCount(shown.length, T.trades.count, undefined, language)}
        </span>
        <div className="bot-filters" role="group">
          {(['all', 'open', 'closed'] as const).map((f) => (
            <button key={f} type="button" className={`bot-chip-button${filter === f ? ' bot-chip-button--on' : ''}`} aria-pressed={filter === f} onClick={() => setFilter(f)}>
              {pick(T.trades.filter[f], language)}
            </button>
          ))}
        </div>
      </div>
      {error && (
        <p className="bot-error" role="alert">
          {pick(error, language)}
        </p>
      )}
      {trades && shown.length === 0 ? (
        <div className="bot-empty">
          <strong>{pick(T.trades.empty.title, language)}</strong>
          <span>{pick(T.trades.empty.body, language)}</span>
        </div>
      ) : (
        <div className="bot-trades">
          {shown.map((t) => (
            <TradeCard key={t.id} trade={t} now={now} onOpen={() => onOpen(t.id)} />
          ))}
        </div>
      )}
    </section>
  );
}
