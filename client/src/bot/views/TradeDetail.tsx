// The trade detail dialog.
import { useEffect } from 'react';
import { pick, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { botStore, useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';
import { TradeCard } from './TradeCard';

export function TradeDetail({ portfolioId, tradeId, now, onClose }: { portfolioId: string; tradeId: string; now: number; onClose: () => void }) {
  const language = useLanguage();
  const trade = useBotStore((s) => s.tradeDetailById[tradeId]);
  const loading = useBotStore((s) => s.loading.tradeDetail);
  const error = useBotStore((s) => s.errors[`tradeDetail:${tradeId}`]);
  useEffect(() => {
    void botStore.getState().loadTradeDetail(portfolioId, tradeId);
  }, [portfolioId, tradeId]);
  return (
    <Modal onClose={onClose} labelledBy="bot-trade-detail-title" className="bot-detail">
      <div data-testid="bot-trade-detail">
        <header className="bot-section__head">
          <h2 id="bot-trade-detail-title">{pick(T.trades.detail.title, language)}</h2>
          <button type="button" className="bot-link" onClick={onClose}>
            {pick(T.detail.close, language)}
          </button>
        </header>
        {loading && !trade && <p>{pick(T.trades.detail.loading, language)}</p>}
        {error && (
          <p className="bot-error" role="alert">
            {pick(error, language)}
          </p>
        )}
        {trade && <TradeCard trade={trade} now={now} full />}
      </div>
    </Modal>
  );
}
