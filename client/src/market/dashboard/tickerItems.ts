// The ticker tape's items from the overview, in the tape's order, with their price and change texts.
import { formatFixed } from '../../ui';
import type { AssetClass } from '../data/types';
import {
  entriesOf,
  forexChangePercent,
  listOf,
  num,
  snapshotFigures,
  type CommodityEntry,
  type CryptoEntry,
  type ForexEntry,
  type IndexLevel,
  type MarketOverview,
  type Snapshot,
} from './overview';

export type PriceKind = 'currency' | 'index' | 'yield' | 'crypto' | 'forex' | 'commodity';

export interface TickerItem {
  symbol: string;
  realSymbol: string;
  name: string;
  assetClass: AssetClass | null;
  kind: PriceKind;
  price: number;
  /** Percent, or percentage points for a yield; two decimals. */
  change: number;
  up: boolean;
}

const LEVEL_NAMES: Record<string, string> = {
  '^VIX': 'VIX',
  VIX: 'VIX',
  'DX-Y.NYB': 'DXY',
  DXY: 'DXY',
  '^TNX': '10Y',
  TNX: '10Y',
  '^FTSE': 'FTSE',
  FTSE: 'FTSE',
  '^GDAXI': 'DAX',
  GDAXI: 'DAX',
};

const COMMODITY_NAMES: Record<string, string> = { GC: 'GOLD', CL: 'OIL', SI: 'SILVER', NG: 'NATGAS' };

const round2 = (v: number) => Math.round(v * 100) / 100;

function item(fields: Omit<TickerItem, 'up' | 'change'> & { change: number }): TickerItem {
  const change = round2(Number.isFinite(fields.change) ? fields.change : 0);
  return { ...fields, change, up: change >= 0 };
}

function snapshotItems(map: unknown): TickerItem[] {
  return entriesOf<Snapshot>(map).map(([symbol, snap]) => {
    const f = snapshotFigures(snap);
    return item({ symbol, realSymbol: symbol, name: symbol, assetClass: 'STOCK', kind: 'currency', price: f.price, change: f.changePercent });
  });
}

const stripQuote = (pair: string) => pair.replace(/(\/USDT|\/USD|-USDT|-USD)$/i, '');

export function buildTickerItems(data: MarketOverview | null | undefined): TickerItem[] {
  if (!data) return [];
  const items: TickerItem[] = [...snapshotItems(data.indices)];
  const tenYear = listOf<{ maturity?: string; rate?: number; change?: number }>(data.treasuryYields?.yields).find((y) => y.maturity === '10Y');
  for (const level of listOf<IndexLevel>(data.globalMarketIndices)) {
    const name = LEVEL_NAMES[level.symbol];
    if (!name) continue;
    if (name === '10Y') {
      items.push(
        item({
          symbol: name,
          realSymbol: level.symbol,
          name,
          assetClass: null,
          kind: 'yield',
          price: num(tenYear?.rate) ?? num(level.price) ?? 0,
          change: num(tenYear?.change) ?? num(level.change) ?? 0,
        }),
      );
    } else {
      items.push(item({ symbol: name, realSymbol: level.symbol, name, assetClass: null, kind: 'index', price: num(level.price) ?? 0, change: num(level.changePercent) ?? 0 }));
    }
  }
  for (const [pair, entry] of entriesOf<CryptoEntry>(data.crypto)) {
    items.push(item({ symbol: stripQuote(pair), realSymbol: pair, name: pair, assetClass: 'CRYPTO', kind: 'crypto', price: num(entry.price) ?? 0, change: num(entry.todaysChangePerc) ?? 0 }));
  }
  for (const [pair, entry] of entriesOf<ForexEntry>(data.forex)) {
    const base = typeof entry.base_currency === 'string' ? entry.base_currency : pair.slice(0, 3);
    const quote = typeof entry.quote_currency === 'string' ? entry.quote_currency : pair.slice(3);
    items.push(
      item({ symbol: `${base}/${quote}`, realSymbol: pair, name: pair, assetClass: 'FOREX', kind: 'forex', price: num(entry.mid) ?? 0, change: forexChangePercent(entry) ?? 0 }),
    );
  }
  for (const c of listOf<CommodityEntry>(data.commodities)) {
    if (typeof c.symbol !== 'string') continue;
    const name = typeof c.name === 'string' && c.name ? c.name : c.symbol;
    items.push(
      item({
        symbol: COMMODITY_NAMES[c.symbol] ?? name.toUpperCase(),
        realSymbol: c.symbol,
        name,
        assetClass: 'COMMODITY',
        kind: 'commodity',
        price: num(c.price) ?? 0,
        change: num(c.changePercent) ?? 0,
      }),
    );
  }
  items.push(...snapshotItems(data.tickerStocks));
  return items;
}

export function tickerPriceText(item: TickerItem): string {
  if (item.kind === 'yield') return `${formatFixed(item.price, 2)}%`;
  const decimals = item.kind === 'forex' ? (item.symbol.includes('/JPY') ? 2 : 4) : 2;
  const digits = formatFixed(item.price, decimals);
  return item.kind === 'index' || item.kind === 'forex' ? digits : `$${digits}`;
}

export function tickerChangeText(item: TickerItem): string {
  const arrow = item.change > 0 ? '▲ ' : item.change < 0 ? '▼ ' : '■ ';
  const sign = item.change > 0 ? '+' : item.change < 0 ? '-' : '';
  const size = Math.abs(item.change);
  return item.kind === 'yield' ? `${arrow}${sign}${Math.round(size * 100)} bps` : `${arrow}${sign}${size.toFixed(2)}%`;
}
