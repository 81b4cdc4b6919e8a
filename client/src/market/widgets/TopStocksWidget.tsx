// "Top Stocks": the US stocks of the overview and the regional lists, fetched per region on demand.
import { useEffect, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatMoney, Spinner } from '../../ui';
import { INTL_REGION_LABELS, INTL_REGIONS, INTL_STOCKS, type IntlRegion } from '../dashboard/intlStocks';
import { openAsset, onActivateKey } from '../dashboard/openAsset';
import { entriesOf, snapshotFigures, type Snapshot } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { ChangeChip } from './parts';
import { WIDGET_TEXT } from './texts';
import '../market.css';

type Tab = 'ALL' | 'US' | IntlRegion;
const ALL_PLACEHOLDERS = 12;

interface Row {
  symbol: string;
  name: string;
  exchange?: string;
  snapshot: Snapshot;
}

function regionRows(region: IntlRegion, map: Record<string, Snapshot>): Row[] {
  return INTL_STOCKS[region].flatMap((s) => (map[s.symbol] ? [{ symbol: s.symbol, name: s.name, exchange: s.exchange, snapshot: map[s.symbol] }] : []));
}

function StockTile({ row }: { row: Row }) {
  const f = snapshotFigures(row.snapshot);
  const open = () => openAsset(row.symbol, row.name, 'STOCK');
  return (
    <div className="mkt-stock mkt-card--link" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)} data-symbol={row.symbol}>
      <div className="mkt-stock__head">
        <b>{row.symbol}</b>
        <ChangeChip percent={f.changePercent} />
      </div>
      <div className="mkt-stock__name">
        {row.name} {row.exchange && <span className="mkt-gold">{row.exchange}</span>}
      </div>
      <div className="mkt-stock__price">{f.price === 0 ? '--' : formatMoney(f.price, row.snapshot.currency)}</div>
    </div>
  );
}

export default function TopStocksWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const [tab, setTab] = useState<Tab>('ALL');
  const us = useDashboardStore((s) => s.data?.tickerStocks);
  const intl = useDashboardStore((s) => s.intlStocks);
  const loading = useDashboardStore((s) => s.intlLoading);
  const fetchedAt = useDashboardStore((s) => s.intlFetchedAt);
  const fetchIntl = useDashboardStore((s) => s.fetchIntlStocks);

  useEffect(() => {
    if (tab === 'ALL') INTL_REGIONS.forEach((r) => void fetchIntl(r));
    else if (tab !== 'US') void fetchIntl(tab);
  }, [tab, fetchIntl]);

  const usRows: Row[] = entriesOf<Snapshot>(us).map(([symbol, snapshot]) => ({
    symbol,
    name: typeof (snapshot as { name?: unknown }).name === 'string' ? String((snapshot as { name?: unknown }).name) : symbol,
    snapshot,
  }));
  const rows = tab === 'US' ? usRows : tab === 'ALL' ? [...usRows, ...INTL_REGIONS.flatMap((r) => regionRows(r, intl[r]))] : regionRows(tab, intl[tab]);
  const anyLoading = INTL_REGIONS.some((r) => loading[r]);

  let body;
  if (tab === 'ALL' && !rows.length && anyLoading) body = Array.from({ length: ALL_PLACEHOLDERS }, (_, i) => <div key={i} className="mkt-stock mkt-skeleton" />);
  else if (tab !== 'ALL' && tab !== 'US' && !rows.length && (loading[tab] || fetchedAt[tab] === null)) {
    body = INTL_STOCKS[tab].map((s) => <div key={s.symbol} className="mkt-stock mkt-skeleton" />);
  } else if (tab !== 'ALL' && tab !== 'US' && !rows.length) {
    body = <div className="mkt-empty">{say(WIDGET_TEXT.noRegionData, { region: pick(INTL_REGION_LABELS[tab], language) }, language)}</div>;
  } else body = rows.map((row) => <StockTile key={row.symbol} row={row} />);

  const tabs: Array<[Tab, string, boolean]> = [
    ['ALL', pick(WIDGET_TEXT.all, language), anyLoading],
    ['US', pick(WIDGET_TEXT.us, language), false],
    ...INTL_REGIONS.map((r): [Tab, string, boolean] => [r, pick(INTL_REGION_LABELS[r], language), loading[r]]),
  ];
  return (
    <div className="mkt-widget" data-testid="stocks-widget">
      <div className="mkt-toolbar" role="tablist">
        {tabs.map(([id, label, busy]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} className={`mkt-tab ${tab === id ? 'mkt-tab--on' : ''}`} onClick={() => setTab(id)}>
            {label} {busy && <Spinner size={10} />}
          </button>
        ))}
      </div>
      <div className="mkt-widget__body mkt-stocks">{body}</div>
    </div>
  );
}
