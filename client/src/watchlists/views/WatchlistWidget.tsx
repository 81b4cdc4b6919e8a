// Dashboard widget "Watchlist": the default list with prices, for full accounts.
import { RefreshCw } from 'lucide-react';
import { isGuestUser, useAuthStore } from '../../account';
import { say, useLanguage } from '../../core';
import { formatFixed, formatMoney, formatSignedPercent } from '../../ui';
import { exchangeBadge } from '../model/exchangeBadge';
import { openAsset } from './actions';
import { useDefaultList } from './useDefaultList';
import { WL_TEXT as T } from '../texts';
import './watchlists.css';

export default function WatchlistWidget() {
  const language = useLanguage();
  const user = useAuthStore((s) => s.user);
  const signedIn = useAuthStore((s) => s.isAuthenticated);
  const full = signedIn && !isGuestUser(user);
  const { list, reload } = useDefaultList(full);
  const t = (pair: (typeof T.widget)[keyof typeof T.widget]) => say(pair, undefined, language);

  let body;
  if (!signedIn) body = <p className="wl-muted">{t(T.widget.signIn)}</p>;
  else if (!full) body = <p className="wl-muted">{t(T.widget.empty)}</p>;
  else if (list.status === 'loading') body = <p className="wl-muted">{t(T.widget.loading)}</p>;
  else if (list.status === 'failed')
    body = (
      <p className="wl-muted">
        {t(T.widget.failed)}{' '}
        <button type="button" onClick={() => reload()}>
          {t(T.widget.retry)}
        </button>
      </p>
    );
  else if (list.items.length === 0) body = <p className="wl-muted">{t(T.widget.empty)}</p>;
  else
    body = (
      <ul className="wl-widget__list">
        {list.items.map((item) => (
          <li key={item.symbol} onClick={() => openAsset(item)} data-testid={`wl-widget-${item.symbol}`}>
            <b>{item.symbol}</b>
            {item.exchange && <span className="wl-badge">{exchangeBadge(item.exchange)}</span>}
            <span className="wl-widget__name">{item.name}</span>
            <span className="wl-price">
              {typeof item.price !== 'number' ? '--' : item.type === 'FOREX' ? formatFixed(item.price, 4) : formatMoney(item.price, item.currency)}
            </span>
            <span className={(item.changePercent ?? 0) > 0 ? 'wl-up' : (item.changePercent ?? 0) < 0 ? 'wl-down' : 'wl-flat'}>
              {formatSignedPercent(item.changePercent)}
            </span>
          </li>
        ))}
      </ul>
    );

  return (
    <div className="wl-widget" data-testid="watchlist-widget">
      {full && (
        <button type="button" className="wl-icon wl-widget__refresh" title={t(T.widget.refresh)} aria-label={t(T.widget.refresh)} onClick={() => reload()}>
          <RefreshCw size={12} aria-hidden />
        </button>
      )}
      {body}
    </div>
  );
}
