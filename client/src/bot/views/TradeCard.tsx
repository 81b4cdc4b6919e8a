// A trade as a compact card (recent trades) and in full (the detail dialog).
import { ArrowDownRight, ArrowUpRight } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { formatGrouped } from '../../ui';
import { DASH, formatBotMoney, formatRelative } from '../model/format';
import { isClosedTrade, thesisHeadline } from '../model/parse';
import type { BotTrade } from '../model/types';
import { BOT_TEXT as T } from '../texts';
import { Signed } from './parts';

export const CARD_SIGNALS = 6;

function SideArrow({ side }: { side: string }) {
  return side === 'SELL' ? <ArrowDownRight size={14} className="bot-tone bot-tone--down" aria-label="SELL" /> : <ArrowUpRight size={14} className="bot-tone bot-tone--up" aria-label="BUY" />;
}

const level = (value: string | number | undefined) => (typeof value === 'number' ? formatBotMoney(value) : (value ?? null));

export function TradeCard({ trade, now, full, onOpen }: { trade: BotTrade; now: number; full?: boolean; onOpen?: () => void }) {
  const language = useLanguage();
  const closed = isClosedTrade(trade);
  const signals = full ? trade.signals : trade.signals.slice(0, CARD_SIGNALS);
  const body = (
    <>
      <div className="bot-trade__head">
        <SideArrow side={trade.side} />
        <strong>{trade.ticker}</strong>
        {full && (
          <span>
            {trade.side} {trade.qty == null ? DASH : formatGrouped(trade.qty)} ·
          </span>
        )}
        <span className="bot-muted">{formatRelative(trade.openedAt, now, language)}</span>
        {full && (
          <span className="bot-gauge" aria-label={`${trade.conviction ?? 0}/10`}>
            {Array.from({ length: 10 }, (_, i) => (
              <i key={i} className={i < (trade.conviction ?? 0) ? 'bot-gauge__on' : undefined} />
            ))}
            <span>{trade.conviction ?? 0}/10</span>
          </span>
        )}
        {closed && <Signed value={trade.realizedPnl}>{formatBotMoney(trade.realizedPnl)}</Signed>}
      </div>
      {full && (
        <div className="bot-trade__levels">
          <span>
            {pick(T.detail.entry, language)}
            {formatBotMoney(trade.entryPrice)}
          </span>
          {trade.exitPrice != null && (
            <span>
              {pick(T.detail.exit, language)}
              {formatBotMoney(trade.exitPrice)}
            </span>
          )}
          {level(trade.thesis.stop) && (
            <span className="bot-tone bot-tone--down">
              {pick(T.detail.stop, language)}
              {level(trade.thesis.stop)}
            </span>
          )}
          {level(trade.thesis.target) && (
            <span className="bot-tone bot-tone--up">
              {pick(T.detail.target, language)}
              {level(trade.thesis.target)}
            </span>
          )}
          <span className="bot-muted">{trade.status}</span>
        </div>
      )}
      <p className="bot-trade__thesis">{full ? [trade.thesis.summary, trade.thesis.rationale, trade.thesis.entryReason].filter(Boolean).join(' ') || DASH : (thesisHeadline(trade.thesis) ?? DASH)}</p>
      {signals.length > 0 && (
        <div className="bot-chips">
          {signals.map((s) => (
            <span key={s} className="bot-chip">
              {s}
            </span>
          ))}
        </div>
      )}
      {full && closed && (trade.thesis.postMortem || trade.thesis.exitReason) && (
        <div className="bot-trade__after">
          <strong>{pick(trade.thesis.postMortem ? T.detail.postMortem : T.detail.exitReason, language)}</strong>
          <p>{trade.thesis.postMortem ?? trade.thesis.exitReason}</p>
        </div>
      )}
    </>
  );
  if (full) return <div className="bot-trade bot-trade--full">{body}</div>;
  return (
    <button type="button" className="bot-trade" onClick={onOpen} data-testid="bot-trade-card">
      {body}
    </button>
  );
}
