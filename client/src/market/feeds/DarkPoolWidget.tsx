// "Dark Pool Prints": the latest off-exchange prints across the market.
import { pick, useLanguage } from '../../core';
import { formatClock, formatGrouped, formatPrice } from '../../ui';
import { FeedStates } from './FeedStates';
import { FLOW_FEEDS } from './feeds';
import { FLOW_TEXT } from './feedTexts';
import { formatPremium } from './flowFormats';
import type { DarkPoolPrint } from './rows';
import { useFeed } from './useFeed';
import '../market.css';
import { useWidgetData } from '../../analysis';

export default function DarkPoolWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const view = useFeed(FLOW_FEEDS.darkPool);
  useWidgetData('dark-pool-prints', view.value?.available ? { kind: 'darkPool', rows: view.value.data } : null);
  return (
    <div className="mkt-widget" data-testid="dark-pool-prints">
      <div className="mkt-widget__body">
        <FeedStates name="darkPool" view={view} isEmpty={(data: DarkPoolPrint[]) => data.length === 0}>
          {(prints) => (
            <table className="mkt-table">
              <thead>
                <tr>
                  {[FLOW_TEXT.ticker, FLOW_TEXT.size, FLOW_TEXT.price, FLOW_TEXT.value, FLOW_TEXT.venue, FLOW_TEXT.time].map((h) => (
                    <th key={h.en}>{t(h)}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {prints.map((p, i) => (
                  <tr key={i}>
                    <td className="mkt-mono">{p.ticker ?? '—'}</td>
                    <td className="mkt-mono">{formatGrouped(p.size, { missing: '—' })}</td>
                    <td className="mkt-mono">{formatPrice(p.price, 'STOCK', { missing: '—' })}</td>
                    <td className="mkt-mono">{formatPremium(p.value)}</td>
                    <td>{p.venue ?? '—'}</td>
                    <td className="mkt-mono">{formatClock(p.executedAt, { missing: '—' })}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </FeedStates>
      </div>
    </div>
  );
}
