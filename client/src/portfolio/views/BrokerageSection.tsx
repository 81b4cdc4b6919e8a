// Linked brokerage accounts beside the manual holdings, and partner brokers. Shown only when the
// backend turns the feature on.
import { useEffect, useState } from 'react';
import { RefreshCw } from 'lucide-react';
import { pick, say, sayCount, useLanguage } from '../../core';
import { formatFixed, formatGrouped, formatMoney, Spinner } from '../../ui';
import { localHourMinute } from '../model/dates';
import { MINUS } from '../model/headline';
import { positionsByBroker } from '../state/createBrokerageStore';
import { brokerageStore, useBrokerageStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { ConfirmDialog } from './Dialogs';

const B = T.brokerage;

function ConnectionCard() {
  const language = useLanguage();
  const status = useBrokerageStore((s) => s.status);
  const accounts = useBrokerageStore((s) => s.accounts);
  const loading = useBrokerageStore((s) => s.loading);
  const connecting = useBrokerageStore((s) => s.connecting);
  const error = useBrokerageStore((s) => s.error);
  const [asking, setAsking] = useState(false);
  const store = brokerageStore.getState;
  const time = localHourMinute(status.lastSyncedAt);
  return (
    <div className="pf-card pf-card--wide" data-testid="pf-brokerage-card">
      <h4>{pick(B.title, language)}</h4>
      <p className="pf-muted">{pick(B.intro, language)}</p>
      {status.connected ? (
        <div className="pf-brokerage__row">
          <span className="pf-chip pf-chip--good" data-testid="pf-brokerage-connected">
            {pick(B.connected, language)}
          </span>
          <span>{sayCount(status.accountCount ?? accounts.length, B.accounts, undefined, language)}</span>
          {time && <span className="pf-muted">{say(B.asOf, { time }, language)}</span>}
          <button type="button" className="btn btn--secondary btn--small" disabled={loading} onClick={() => void store().sync()}>
            <RefreshCw size={12} aria-hidden className={loading ? 'pf-spin' : undefined} /> {pick(B.sync, language)}
          </button>
          <button type="button" className="btn btn--ghost btn--small" onClick={() => setAsking(true)}>
            {pick(B.disconnect, language)}
          </button>
        </div>
      ) : (
        <button type="button" className="btn btn--primary btn--small" disabled={connecting} onClick={() => void store().connect()}>
          {connecting && <Spinner size={12} />} {pick(connecting ? B.connecting : B.connect, language)}
        </button>
      )}
      {error && (
        <p className="pf-error" role="alert">
          {error}
        </p>
      )}
      {asking && <ConfirmDialog message={pick(B.disconnectAsk, language)} confirmLabel={pick(B.disconnect, language)} onConfirm={() => void store().disconnect()} onClose={() => setAsking(false)} />}
    </div>
  );
}

function HoldingsView() {
  const language = useLanguage();
  const holdings = useBrokerageStore((s) => s.holdings);
  const time = localHourMinute(useBrokerageStore((s) => s.status.lastSyncedAt));
  const { positions, valueBase } = holdings.connected;
  const manual = holdings.manual.holdings;
  if (positions.length === 0 && manual.length === 0)
    return (
      <div className="pf-brokerage__empty">
        <b>{pick(B.nothingTitle, language)}</b>
        <p className="pf-muted">{pick(B.nothingBody, language)}</p>
      </div>
    );
  return (
    <div className="pf-brokerage__holdings" data-testid="pf-brokerage-holdings">
      {holdings.duplicates.length > 0 && (
        <p className="pf-note" data-testid="pf-brokerage-duplicates">
          {say(B.duplicates, { symbols: holdings.duplicates.join(', ') }, language)}
        </p>
      )}
      {positions.length > 0 && (
        <div>
          <h4>
            {pick(B.connectedHeading, language)} {time && <span className="pf-muted">{say(B.asOf, { time }, language)}</span>}{' '}
            <span>{valueBase === undefined ? '—' : `${formatFixed(valueBase, 2)} ${holdings.baseCurrency}`}</span>
          </h4>
          {positionsByBroker(positions).map(({ broker, positions: rows }) => (
            <div key={broker} className="pf-broker">
              <div className="pf-broker__head">
                <b>{broker}</b> <span className="pf-muted">{sayCount(rows.length, B.positions, undefined, language)}</span>
              </div>
              {rows.map((p, i) => (
                <div key={`${p.accountId}:${p.symbol}:${i}`} className="pf-broker__row" data-testid={`pf-position-${p.symbol}`}>
                  <b>{p.symbol}</b>
                  {p.name && <span className="pf-muted">{p.name}</span>}
                  <span>{formatGrouped(p.quantity)}</span>
                  <span>{p.valueNative === undefined ? '—' : `${formatFixed(p.valueNative, 2)} ${p.currency}`}</span>
                  <span className={p.openPnl === undefined ? 'pf-muted' : p.openPnl < 0 ? 'pf-tone--down' : 'pf-tone--up'}>
                    {p.openPnl === undefined ? '—' : `${p.openPnl < 0 ? MINUS : '+'}${formatFixed(Math.abs(p.openPnl), 2)}`}
                  </span>
                </div>
              ))}
            </div>
          ))}
        </div>
      )}
      {manual.length > 0 && (
        <div>
          <h4>{pick(B.manualHeading, language)}</h4>
          {manual.map((h, i) => (
            <div key={`${h.portfolioName}:${h.symbol}:${i}`} className="pf-broker__row">
              <b>{h.symbol}</b>
              {h.name && <span className="pf-muted">{h.name}</span>}
              <span>{formatGrouped(h.quantity)}</span>
              <span>{formatMoney(h.avgCost ?? 0)}</span>
              <span>{h.valuationPending ? pick(B.valuing, language) : h.currentValue !== undefined ? formatMoney(h.currentValue) : '—'}</span>
            </div>
          ))}
        </div>
      )}
      {holdings.manual.note && <p className="pf-muted">{holdings.manual.note}</p>}
      {holdings.note && <p className="pf-muted">{holdings.note}</p>}
    </div>
  );
}

function Partners() {
  const language = useLanguage();
  const partners = useBrokerageStore((s) => s.partners);
  const loading = useBrokerageStore((s) => s.partnersLoading);
  useEffect(() => {
    void brokerageStore.getState().loadPartners();
  }, []);
  if (loading || partners.length === 0) return null;
  return (
    <div className="pf-partners" data-testid="pf-partners">
      <h4>{pick(B.partnersHeading, language)}</h4>
      {partners.map((p) => (
        <div key={p.slug} className="pf-card">
          <b>{p.displayName}</b> <span className="pf-muted">{p.assetClass}</span>
          <button type="button" className="btn btn--secondary btn--small" onClick={() => void brokerageStore.getState().openPartner(p.slug)}>
            {say(B.openWith, { name: p.displayName }, language)}
          </button>
          <small className="pf-muted">{p.disclosure}</small>
        </div>
      ))}
    </div>
  );
}

export function BrokerageSection({ heading }: { heading: boolean }) {
  const language = useLanguage();
  const enabled = useBrokerageStore((s) => s.featureEnabled);
  if (!enabled) return null;
  return (
    <section className="pf-section" data-testid="pf-brokerage">
      {heading && <h3>{pick(B.heading, language)}</h3>}
      <ConnectionCard />
      <HoldingsView />
      <Partners />
    </section>
  );
}
