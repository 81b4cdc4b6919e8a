// "Unusual Options Activity": the market-wide options flow, largest premium first.
import { useMemo } from 'react';
import { pick, useLanguage } from '../../core';
import { FeedStates } from './FeedStates';
import { FLOW_FEEDS } from './feeds';
import { FLOW_TEXT } from './feedTexts';
import { formatPremium, formatStrike } from './flowFormats';
import { sortByPremium, type FlowRow } from './rows';
import { useFeed } from './useFeed';
import { SideChip } from './SideChip';
import '../market.css';
import { useWidgetData } from '../../analysis';

export default function UnusualOptionsWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const view = useFeed(FLOW_FEEDS.flow);
  const rows = useMemo(() => sortByPremium(view.value?.data ?? []), [view.value]);
  useWidgetData('unusual-options', view.value?.available ? { kind: 'flow', rows } : null);
  return (
    <div className="mkt-widget" data-testid="unusual-options">
      <div className="mkt-toolbar">
        <span className="mkt-muted">{t(FLOW_TEXT.flowHeader)}</span>
        <span className="mkt-spacer" />
        {view.value?.available && <span className="mkt-note">{rows.length}</span>}
      </div>
      <div className="mkt-widget__body">
        <FeedStates name="flow" view={view} isEmpty={(data: FlowRow[]) => data.length === 0}>
          {() => (
            <table className="mkt-table">
              <thead>
                <tr>
                  {[FLOW_TEXT.ticker, FLOW_TEXT.side, FLOW_TEXT.strike, FLOW_TEXT.expiry, FLOW_TEXT.premium, FLOW_TEXT.type].map((h) => (
                    <th key={h.en}>{t(h)}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rows.map((row, i) => (
                  <tr key={`${row.ticker}-${i}`} title={row.rule ?? undefined}>
                    <td className="mkt-mono">{row.ticker}</td>
                    <td>
                      <SideChip side={row.side} />
                    </td>
                    <td className="mkt-mono">{formatStrike(row.strike)}</td>
                    <td className="mkt-mono">{row.expiry ?? '—'}</td>
                    <td className="mkt-mono">{formatPremium(row.premium)}</td>
                    <td>
                      {row.tags.map((tag) => (
                        <span key={tag} className="mkt-chip mkt-flow__tag">
                          {t(FLOW_TEXT.tags[tag])}
                        </span>
                      ))}
                    </td>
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
