// The price alerts the assistant created: each can be cancelled, all of one symbol or all
// triggered ones at once after a confirmation.
import { useEffect, useState } from 'react';
import { ArrowDownRight, ArrowUpRight, X } from 'lucide-react';
import { isGuestUser, openAuthModal, useAuthStore } from '../../account';
import { say, sayCount, useLanguage, type TextPair } from '../../core';
import { Modal, Spinner } from '../../ui';
import { bulkRows, conditionText, isUpward } from '../model/priceAlerts';
import { priceAlertsOf, type PriceAlert } from '../model/types';
import { alertsApi } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';

type Bulk = { kind: 'triggered'; n: number } | { kind: 'symbol'; symbol: string; n: number };

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

export default function PriceAlertsSection() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const user = useAuthStore((s) => s.user);
  const guest = !user || isGuestUser(user);
  const [alerts, setAlerts] = useState<PriceAlert[] | null>(null);
  const [unread, setUnread] = useState<PriceAlert[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [cancelling, setCancelling] = useState<string | null>(null);
  const [bulk, setBulk] = useState<Bulk | null>(null);

  const [version, setVersion] = useState(0);
  const failedText = t(T.errors.loadFailed);
  useEffect(() => {
    if (guest) return;
    let live = true;
    Promise.all([alertsApi.priceAlerts(), alertsApi.priceAlerts(true)]).then(
      ([all, triggered]) => {
        if (!live) return;
        setAlerts(priceAlertsOf(all));
        setUnread(priceAlertsOf(triggered));
        setError(null);
      },
      (failure: unknown) => {
        if (!live) return;
        setAlerts([]);
        setError(messageOf(failure, failedText));
      },
    );
    return () => {
      live = false;
    };
    // The failure text follows the language; a language change does not reload.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [guest, version]);

  if (guest)
    return (
      <div className="al-price" data-testid="price-alerts">
        <p className="al-muted">{t(T.price.guest)}</p>
        <button type="button" className="al-primary" onClick={() => openAuthModal()}>
          {t(T.price.signIn)}
        </button>
      </div>
    );

  const cancel = async (id: string) => {
    setCancelling(id);
    setError(null);
    try {
      await alertsApi.cancelPriceAlert(id);
      setAlerts((list) => list?.filter((a) => a.id !== id) ?? null);
      setUnread((list) => list.filter((a) => a.id !== id));
    } catch (failure) {
      setError(messageOf(failure, t(T.errors.cancelFailed)));
    } finally {
      setCancelling(null);
    }
  };
  const firstOfSymbol = bulkRows(alerts ?? []);

  return (
    <div className="al-price" data-testid="price-alerts">
      <h3>{t(T.price.heading)}</h3>
      {unread.length > 0 && (
        <div className="al-bar">
          <button type="button" title={t(T.price.cancelTriggeredTitle, { n: unread.length })} onClick={() => setBulk({ kind: 'triggered', n: unread.length })}>
            {t(T.price.cancelTriggered, { n: unread.length })}
          </button>
        </div>
      )}
      {error && (
        <p className="al-error" role="alert">
          {error}
        </p>
      )}
      {alerts === null ? (
        <Spinner />
      ) : alerts.length === 0 && !error ? (
        <div className="al-empty">
          <p>{t(T.price.empty)}</p>
          <p className="al-muted">
            {t(T.price.emptyHintBefore)}
            <em>{t(T.price.emptyHintPhrase)}</em>
            {t(T.price.emptyHintAfter)}
          </p>
        </div>
      ) : (
        alerts.map((alert) => {
          const group = firstOfSymbol.get(alert.id);
          const Arrow = isUpward(alert) ? ArrowUpRight : ArrowDownRight;
          return (
            <div key={alert.id} className="al-row" data-testid={`price-alert-${alert.symbol}`}>
              <div className="al-row__head">
                <b>{alert.symbol}</b>
                <span className="al-muted">{alert.assetType}</span>
                <Arrow size={13} aria-hidden className={isUpward(alert) ? 'al-up' : 'al-down'} />
                <span>{conditionText(alert, language)}</span>
                <span className="al-grow" />
                {group && (
                  <button type="button" title={t(T.price.cancelAllTitle, { n: group, symbol: alert.symbol })} onClick={() => setBulk({ kind: 'symbol', symbol: alert.symbol, n: group })}>
                    {t(T.price.cancelAll, { n: group })}
                  </button>
                )}
                <button
                  type="button"
                  className="al-icon-button"
                  title={t(T.price.cancelOne)}
                  aria-label={t(T.price.cancelOne)}
                  disabled={cancelling === alert.id}
                  onClick={() => void cancel(alert.id)}
                >
                  {cancelling === alert.id ? <Spinner /> : <X size={12} aria-hidden />}
                </button>
              </div>
              {alert.note && <div className="al-muted">{alert.note}</div>}
            </div>
          );
        })
      )}
      {bulk && <BulkConfirm bulk={bulk} onClose={() => setBulk(null)} onDone={() => {
            setAlerts(null);
            setVersion((v) => v + 1);
          }} />}
    </div>
  );
}

function BulkConfirm({ bulk, onClose, onDone }: { bulk: Bulk; onClose(): void; onDone(): void }) {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const what = bulk.kind === 'triggered' ? sayCount(bulk.n, T.price.whatTriggered, undefined, language) : t(T.price.whatSymbol, { n: bulk.n, symbol: bulk.symbol });
  const confirm = async () => {
    setRunning(true);
    setError(null);
    try {
      await alertsApi.cancelPriceAlerts(bulk.kind === 'triggered' ? { status: 'TRIGGERED' } : { symbol: bulk.symbol });
      onClose();
      onDone();
    } catch (failure) {
      setError(messageOf(failure, t(T.errors.bulkFailed)));
      setRunning(false);
    }
  };
  return (
    <Modal onClose={running ? undefined : onClose} labelledBy="al-bulk-title" className="al-confirm">
      <h2 id="al-bulk-title">{bulk.kind === 'triggered' ? t(T.price.confirmTriggeredTitle) : t(T.price.confirmSymbolTitle, { symbol: bulk.symbol })}</h2>
      <p>{t(T.price.confirmText, { what })}</p>
      {error && (
        <p className="al-error" role="alert">
          {error}
        </p>
      )}
      <div className="al-actions">
        <button type="button" disabled={running} onClick={onClose}>
          {t(T.price.keep)}
        </button>
        <button type="button" className="al-danger" disabled={running} onClick={() => void confirm()}>
          {t(T.price.confirm, { n: bulk.n })}
        </button>
      </div>
    </Modal>
  );
}
