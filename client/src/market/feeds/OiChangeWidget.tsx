// "OI Change": the option contracts whose open interest moved most since the last session.
import { pick, useLanguage } from '../../core';
import { FeedStates } from './FeedStates';
import { FLOW_FEEDS } from './feeds';
import { FLOW_TEXT } from './feedTexts';
import { formatGrowthMultiple, formatOiChange, formatStrike } from './flowFormats';
import type { OiMover } from './rows';
import { SideChip } from './SideChip';
import { useFeed } from './useFeed';
import '../market.css';
import { useWidgetData } from '../../analysis';

const tone = (value: number | null) => (value === null || value === 0 ? '' : value > 0 ? 'mkt-up' : 'mkt-down');

export default function OiChangeWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const view = useFeed(FLOW_FEEDS.openInterest);
  useWidgetData('oi-change', view.value?.available ? { kind: 'openInterest', rows: view.value.data } : null);
  return (
    <div className="mkt-widget" data-testid="oi-change">
      <div className="mkt-widget__body">
        <FeedStates name="openInterest" view={view} isEmpty={(data: OiMover[]) => data.length === 0}>
          {(movers) => (
            <table className="mkt-table">
              <thead>
                <tr>
                  {[FLOW_TEXT.ticker, FLOW_TEXT.side, FLOW_TEXT.strike, FLOW_TEXT.oiDelta, FLOW_TEXT.oiTimes].map((h) => (
                    <th key={h.en}>{t(h)}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {movers.map((m, i) => (
                  <tr key={i} title={m.expiry ?? undefined}>
                    <td className="mkt-mono">{m.ticker ?? '—'}</td>
                    <td>
                      <SideChip side={m.side} />
                    </td>
                    <td className="mkt-mono">{formatStrike(m.strike)}</td>
                    <td className={`mkt-mono ${tone(m.oiChange)}`}>{formatOiChange(m.oiChange)}</td>
                    <td className="mkt-mono">{formatGrowthMultiple(m.oiGrowthMultiple)}</td>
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
