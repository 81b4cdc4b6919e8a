// "Insider Activity — Cluster Detection": one symbol's insider buys and sells over 90 days, the days
// when several insiders traded together, and the largest transactions.
import { useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatShortDate } from '../../ui';
import { useWindowEvent } from '../../workspace';
import { usdShort } from '../panels/panelFormats';
import { InsiderHistoryDrilldown } from './InsiderHistoryDrilldown';
import { insiderPath, isInsiderName, readInsider } from './records';
import { SymbolPicker, useSymbolChoice } from './SymbolPicker';
import { INSIDER_TEXT } from './texts';
import { useRecord } from './useRecord';
import '../market.css';

export default function InsiderWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const { symbol, choose, stocks } = useSymbolChoice();
  const [person, setPerson] = useState<string | null>(null);
  useWindowEvent('vexa:focus-widget', (payload) => {
    if (payload.widget !== 'insider' || !payload.symbol) return false;
    choose(payload.symbol);
  });
  useWindowEvent('vexa:open-insider-history', (payload) => {
    if (typeof payload.name !== 'string' || !isInsiderName(payload.name)) return;
    setPerson(payload.name.trim());
  });
  const load = useRecord(() => insiderPath(symbol, 90), [symbol], readInsider);
  const data = load.data;
  return (
    <div className="mkt-widget" data-testid="insider-activity" data-symbol={symbol}>
      <SymbolPicker symbol={symbol} stocks={stocks} onChoose={choose} />
      <div className="mkt-widget__body">
        {!data && load.error !== null ? (
          <div className="mkt-empty mkt-down" role="alert">
            {t(INSIDER_TEXT.insider.failed)}
            {load.refusedWith === 400 && <div className="mkt-muted">{t(INSIDER_TEXT.insider.companiesOnly)}</div>}
          </div>
        ) : !data ? (
          <div className="mkt-skeleton mkt-skeleton--line" />
        ) : (
          <>
            <div className="mkt-cards" data-testid="insider-summary">
              <div className="mkt-pill">
                {t(INSIDER_TEXT.insider.buys)} <b className="mkt-up">{data.summary.buyCount}</b>
              </div>
              <div className="mkt-pill">
                {t(INSIDER_TEXT.insider.sells)} <b className="mkt-down">{data.summary.sellCount}</b>
              </div>
              <div className="mkt-pill">
                {t(INSIDER_TEXT.insider.net)} <b className={data.summary.netValue >= 0 ? 'mkt-up' : 'mkt-down'}>{usdShort(data.summary.netValue)}</b>
              </div>
            </div>
            <div className="mkt-section" data-testid="insider-clusters">
              {data.clusters.length === 0 ? (
                <div className="mkt-muted">{t(INSIDER_TEXT.insider.noClusters)}</div>
              ) : (
                data.clusters.map((c) => (
                  <span key={`${c.date}-${c.direction}`} className={`mkt-chip ${c.direction === 'buy' ? 'mkt-up' : 'mkt-down'}`} title={say(INSIDER_TEXT.insider.clusterTip, { n: c.insiderCount, value: usdShort(c.totalValue) }, language)}>
                    {t(c.direction === 'buy' ? INSIDER_TEXT.insider.clusterBuy : INSIDER_TEXT.insider.clusterSell)} {formatShortDate(`${c.date.slice(0, 10)}T12:00:00Z`)}
                  </span>
                ))
              )}
            </div>
            {data.topTransactions.length === 0 ? (
              <div className="mkt-empty">{t(INSIDER_TEXT.insider.noTransactions)}</div>
            ) : (
              <table className="mkt-table">
                <thead>
                  <tr>
                    {[INSIDER_TEXT.insider.date, INSIDER_TEXT.insider.insider, INSIDER_TEXT.insider.title, INSIDER_TEXT.insider.type, INSIDER_TEXT.insider.value].map((h) => (
                      <th key={h.en}>{t(h)}</th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {data.topTransactions.map((x, i) => (
                    <tr key={i} data-testid="insider-transaction">
                      <td className="mkt-mono">{x.date ? formatShortDate(`${x.date.slice(0, 10)}T12:00:00Z`) : '—'}</td>
                      <td>
                        {x.insider ? (
                          <button type="button" className="mkt-link" onClick={() => setPerson(x.insider)}>
                            {x.insider}
                          </button>
                        ) : (
                          '—'
                        )}
                      </td>
                      <td className="mkt-muted">{x.title ?? '—'}</td>
                      <td>{t(INSIDER_TEXT.insider.types[x.type])}</td>
                      <td className="mkt-mono">{usdShort(x.value)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </>
        )}
      </div>
      {person && <InsiderHistoryDrilldown name={person} onClose={() => setPerson(null)} />}
    </div>
  );
}
