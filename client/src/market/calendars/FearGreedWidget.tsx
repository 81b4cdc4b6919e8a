// "Crypto Fear & Greed": the sentiment index on a gauge, with Bitcoin's dominance and the market's size.
import { pick, useLanguage } from '../../core';
import { CalendarFrame } from './CalendarFrame';
import { fearGreedLabel, gaugePercent, marketCapText, readCryptoSentiment } from './fearGreed';
import { CAL_TEXT } from './texts';
import { useSelfLoad } from './useSelfLoad';

export default function FearGreedWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const failed = t(CAL_TEXT.fearGreed.failed);
  const load = useSelfLoad('/dashboard/crypto-sentiment', readCryptoSentiment, failed);
  return (
    <CalendarFrame testId="crypto-fear-greed" load={load} failureText={failed}>
      {(s) => (
        <div className="mkt-countdown">
          <div className="mkt-muted">{t(CAL_TEXT.fearGreed.title)}</div>
          <div className="mkt-countdown__days" data-testid="fear-greed-index">
            {Math.round(s.index)}
          </div>
          <div className="mkt-countdown__name">{t(CAL_TEXT.fearGreed[fearGreedLabel(s.index)])}</div>
          <div className="mkt-gauge">
            <span className="mkt-gauge__marker" style={{ left: `${gaugePercent(s.index)}%` }} />
          </div>
          <div className="mkt-bar__ends">
            <span>{t(CAL_TEXT.fearGreed.fear)}</span>
            <span>{t(CAL_TEXT.fearGreed.greed)}</span>
          </div>
          <div className="mkt-countdown__row">
            <span className="mkt-muted">{t(CAL_TEXT.fearGreed.dominance)}</span>
            <span className="mkt-mono">{s.btcDominance === null ? '—' : `${s.btcDominance.toFixed(1)}%`}</span>
          </div>
          <div className="mkt-countdown__row">
            <span className="mkt-muted">{t(CAL_TEXT.fearGreed.marketCap)}</span>
            <span className="mkt-mono">{marketCapText(s.totalMarketCap)}</span>
          </div>
        </div>
      )}
    </CalendarFrame>
  );
}
