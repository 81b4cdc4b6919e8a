// "Crypto": one chip per pair from the overview.
import { formatPrice, formatSignedPercent } from '../../ui';
import { openAsset, onActivateKey } from '../dashboard/openAsset';
import { entriesOf, num, type CryptoEntry } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { toneOf } from './parts';
import '../market.css';

export default function CryptoWidget() {
  useDashboardSubscription();
  const crypto = useDashboardStore((s) => s.data?.crypto);
  const pairs = entriesOf<CryptoEntry>(crypto);
  if (!pairs.length) return null;
  return (
    <div className="mkt-widget" data-testid="crypto-widget">
      <div className="mkt-widget__body mkt-chips">
        {pairs.map(([pair, entry]) => {
          const price = num(entry.price) ?? 0;
          const change = num(entry.todaysChangePerc);
          const open = () => openAsset(pair, pair, 'CRYPTO');
          return (
            <div key={pair} className="mkt-pill mkt-card--link" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)} data-symbol={pair}>
              <b>{pair.replace(/\/USDT$/i, '')}</b>
              <span>{price === 0 ? '--' : `$${formatPrice(price, 'CRYPTO')}`}</span>
              <span className={toneOf(change)}>{formatSignedPercent(change)}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}
