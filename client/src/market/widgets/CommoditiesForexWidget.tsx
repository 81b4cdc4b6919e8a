// "Commodities & Forex": a chip per commodity and per currency pair, with the freshness stamp.
import { pick, useLanguage } from '../../core';
import { formatFixed, formatMoney } from '../../ui';
import { openAsset, onActivateKey } from '../dashboard/openAsset';
import { entriesOf, forexChangePercent, listOf, num, type CommodityEntry, type ForexEntry } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { ChangeChip, WidgetStamp } from './parts';
import { WIDGET_TEXT } from './texts';
import '../market.css';

export const pairLabel = (key: string) => (/^[A-Z]{6}$/i.test(key) ? `${key.slice(0, 3)}/${key.slice(3)}` : key);
const isJpy = (key: string, entry: ForexEntry) => entry.quote_currency === 'JPY' || key.toUpperCase().endsWith('JPY');

export default function CommoditiesForexWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const commodities = listOf<CommodityEntry>(useDashboardStore((s) => s.data?.commodities));
  const pairs = entriesOf<ForexEntry>(useDashboardStore((s) => s.data?.forex));
  if (!commodities.length && !pairs.length) return null;
  return (
    <div className="mkt-widget" data-testid="commodities-forex-widget">
      <div className="mkt-widget__body">
        <div className="mkt-section">{pick(WIDGET_TEXT.commodities, language)}</div>
        <div className="mkt-chips">
          {commodities.map((c) => {
            const price = num(c.price) ?? 0;
            const open = () => openAsset(c.symbol, c.name, 'COMMODITY');
            return (
              <div key={c.symbol} className="mkt-pill mkt-card--link" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)} data-symbol={c.symbol}>
                <b>{c.name ?? c.symbol}</b>
                <span>{price === 0 ? '--' : formatMoney(price, c.currency)}</span>
                <ChangeChip percent={num(c.changePercent)} />
              </div>
            );
          })}
        </div>
        <div className="mkt-section">{pick(WIDGET_TEXT.forex, language)}</div>
        <div className="mkt-chips">
          {pairs.map(([key, entry]) => {
            const mid = num(entry.mid) ?? 0;
            const decimals = isJpy(key, entry) ? 2 : 4;
            const change = forexChangePercent(entry);
            const bid = num(entry.bid);
            const open = () => openAsset(key, pairLabel(key), 'FOREX');
            return (
              <div key={key} className="mkt-pill mkt-card--link" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)} data-symbol={key}>
                <b>{pairLabel(key)}</b>
                <span>{mid === 0 ? '--' : formatFixed(mid, decimals)}</span>
                {change === null ? <span className="mkt-flat">—</span> : <ChangeChip percent={change} />}
                <span className="mkt-muted">{bid === null ? '--' : `${formatFixed(bid, decimals)}/${formatFixed(num(entry.ask), decimals)}`}</span>
              </div>
            );
          })}
        </div>
      </div>
      <WidgetStamp which="lastUpdated" />
    </div>
  );
}
