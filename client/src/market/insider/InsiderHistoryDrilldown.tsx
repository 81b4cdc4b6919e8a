// The insider history drilldown: one person's trades over 90 days or a year, by symbol or in
// order, with a choice among people of the same name.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { formatGrouped, formatShortDate, Modal } from '../../ui';
import { openAsset } from '../dashboard/openAsset';
import { usdShort } from '../panels/panelFormats';
import { insiderHistoryPath, readInsiderHistory } from './records';
import { INSIDER_TEXT } from './texts';
import { useRecord } from './useRecord';

const day = (date: string | null) => (date ? formatShortDate(`${date.slice(0, 10)}T12:00:00Z`, { year: true }) : '—');

export function InsiderHistoryDrilldown({ name, onClose }: { name: string; onClose(): void }) {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const [days, setDays] = useState(365);
  const [cik, setCik] = useState<string | null>(null);
  const [view, setView] = useState<'symbol' | 'time'>('symbol');
  const load = useRecord(() => insiderHistoryPath(name, days, cik), [name, days, cik], readInsiderHistory);
  const h = load.data;
  return (
    <Modal onClose={onClose} labelledBy="insider-history-title" className="mkt-history">
      <div className="mkt-history__body" data-testid="insider-history">
        <div className="mkt-toolbar">
          {([90, 365] as const).map((d) => (
            <button key={d} type="button" className={`mkt-tab ${days === d ? 'mkt-tab--on' : ''}`} aria-pressed={days === d} onClick={() => setDays(d)}>
              {t(d === 90 ? INSIDER_TEXT.history.d90 : INSIDER_TEXT.history.y1)}
            </button>
          ))}
          <span className="mkt-spacer" />
          <button type="button" className="mkt-icon-btn" aria-label={t(INSIDER_TEXT.history.close)} title={t(INSIDER_TEXT.history.close)} onClick={onClose}>
            ✕
          </button>
        </div>
        <h3 id="insider-history-title">{h?.insider.name ?? name}</h3>
        {h && (
          <div className="mkt-muted">
            {[h.insider.primaryTitle, h.insider.primaryCompany].filter(Boolean).join(' · ')}
          </div>
        )}
        {!h && load.error !== null ? (
          <div className="mkt-empty mkt-down" role="alert">
            {t(INSIDER_TEXT.history.failed)}
          </div>
        ) : !h ? (
          <div className="mkt-empty">{t(INSIDER_TEXT.history.loading)}</div>
        ) : (
          <>
            {(h.disambiguationRequired || cik) && (
              <div className="mkt-section" data-testid="insider-choices">
                {h.possibleInsiders.length > 0 && (
                  <table className="mkt-table">
                    <thead>
                      <tr>
                        <th>{t(INSIDER_TEXT.history.company)}</th>
                        <th>{t(INSIDER_TEXT.history.filings)}</th>
                        <th>{t(INSIDER_TEXT.history.cik)}</th>
                      </tr>
                    </thead>
                    <tbody>
                      {h.possibleInsiders.map((p) => (
                        <tr key={p.cik} className={`mkt-clickable ${cik === p.cik ? 'mkt-earn__selected' : ''}`} onClick={() => setCik(p.cik)}>
                          <td>{p.primaryCompanyName ?? p.primaryCompany ?? '—'}</td>
                          <td className="mkt-mono">{p.transactionCount}</td>
                          <td className="mkt-mono">{p.cik}</td>
                        </tr>
                      ))}
                    </tbody>
                  </table>
                )}
                {cik && (
                  <button type="button" className="mkt-link" onClick={() => setCik(null)}>
                    {t(INSIDER_TEXT.history.showAll)}
                  </button>
                )}
              </div>
            )}
            <div className="mkt-cards">
              <div className="mkt-pill">
                {t(INSIDER_TEXT.history.total)} <b>{h.summary.totalTransactions}</b>
              </div>
              <div className="mkt-pill">
                {t(INSIDER_TEXT.history.buysSells)} <b>{`${h.summary.buyCount} / ${h.summary.sellCount}`}</b>
              </div>
              <div className="mkt-pill">
                {t(INSIDER_TEXT.history.net)} <b className={h.summary.netValue >= 0 ? 'mkt-up' : 'mkt-down'}>{usdShort(h.summary.netValue)}</b>
              </div>
            </div>
            <div className="mkt-toolbar">
              <button type="button" className={`mkt-tab ${view === 'symbol' ? 'mkt-tab--on' : ''}`} onClick={() => setView('symbol')}>
                {t(INSIDER_TEXT.history.bySymbol)}
              </button>
              <button type="button" className={`mkt-tab ${view === 'time' ? 'mkt-tab--on' : ''}`} onClick={() => setView('time')}>
                {t(INSIDER_TEXT.history.chronological)}
              </button>
            </div>
            {view === 'symbol' ? (
              <table className="mkt-table" data-testid="history-by-symbol">
                <thead>
                  <tr>
                    <th>{t(INSIDER_TEXT.history.symbol)}</th>
                    <th>{t(INSIDER_TEXT.history.trades)}</th>
                    <th>{t(INSIDER_TEXT.history.net)}</th>
                    <th>{t(INSIDER_TEXT.history.latest)}</th>
                  </tr>
                </thead>
                <tbody>
                  {h.bySymbol.map((s) => (
                    <tr key={s.symbol}>
                      <td>
                        <button
                          type="button"
                          className="mkt-link mkt-mono"
                          onClick={() => {
                            openAsset(s.symbol, undefined, 'STOCK');
                            onClose();
                          }}
                        >
                          {s.symbol}
                        </button>
                      </td>
                      <td className="mkt-mono">{s.transactions}</td>
                      <td className={`mkt-mono ${s.netValue >= 0 ? 'mkt-up' : 'mkt-down'}`}>{usdShort(s.netValue)}</td>
                      <td className="mkt-mono">{day(s.latestDate)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            ) : (
              <table className="mkt-table" data-testid="history-chronological">
                <thead>
                  <tr>
                    <th>{t(INSIDER_TEXT.insider.date)}</th>
                    <th>{t(INSIDER_TEXT.history.symbol)}</th>
                    <th>{t(INSIDER_TEXT.insider.type)}</th>
                    <th>{t(INSIDER_TEXT.history.price)}</th>
                    <th>{t(INSIDER_TEXT.history.shares)}</th>
                    <th>{t(INSIDER_TEXT.insider.value)}</th>
                  </tr>
                </thead>
                <tbody>
                  {h.transactions.map((x, i) => (
                    <tr key={i}>
                      <td className="mkt-mono">{day(x.date)}</td>
                      <td className="mkt-mono">{x.symbol ?? '—'}</td>
                      <td>{t(INSIDER_TEXT.insider.types[x.type])}</td>
                      <td className="mkt-mono">{x.price === null ? '—' : `$${x.price.toFixed(2)}`}</td>
                      <td className="mkt-mono">{formatGrouped(x.shares, { missing: '—' })}</td>
                      <td className="mkt-mono">{usdShort(x.value)}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
          </>
        )}
      </div>
    </Modal>
  );
}
