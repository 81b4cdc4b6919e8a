// Live prices for a whole list in one request per asset class: each family's batched quote call,
// and the price and day change read from its keyed answer.
import { withQuery } from '../../ui';
import type { AssetClass } from '../../market';
import type { WatchAsset } from './types';

export interface LivePrice {
  price: number;
  changePercent?: number;
  currency?: string;
}

const BATCH: Record<AssetClass, readonly [string, string]> = {
  STOCK: ['/stocks/snapshots/alpaca', 'symbols'],
  CRYPTO: ['/crypto/prices', 'symbols'],
  FOREX: ['/forex/quotes', 'pairs'],
  COMMODITY: ['/commodities/quotes', 'symbols'],
};

/** One request path per class present in the list, each naming every symbol of that class once. */
export function batchRequests(assets: readonly WatchAsset[]): Array<{ type: AssetClass; path: string; symbols: string[] }> {
  const byClass = new Map<AssetClass, string[]>();
  for (const asset of assets) {
    const list = byClass.get(asset.type) ?? [];
    if (!list.includes(asset.symbol)) list.push(asset.symbol);
    byClass.set(asset.type, list);
  }
  return [...byClass].map(([type, symbols]) => {
    const [path, name] = BATCH[type];
    return { type, symbols, path: withQuery(path, { [name]: symbols.join(',') }) };
  });
}

type Entry = Record<string, unknown>;
const num = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : undefined);
const record = (value: unknown): Entry => (value && typeof value === 'object' && !Array.isArray(value) ? (value as Entry) : {});

function priceOf(type: AssetClass, entry: Entry): LivePrice | null {
  let price: number | undefined;
  let changePercent: number | undefined;
  if (type === 'STOCK') {
    price = num(record(entry.latestTrade).p) ?? num(record(entry.dailyBar).c);
    const previous = num(record(entry.prevDailyBar).c);
    if (price !== undefined && previous) changePercent = ((price - previous) / previous) * 100;
  } else if (type === 'CRYPTO') {
    price = num(entry.price);
    changePercent = num(entry.todaysChangePerc) ?? num(entry.dailyChange);
  } else if (type === 'FOREX') {
    price = num(entry.mid);
    changePercent = num(entry.changePercent);
  } else {
    price = num(entry.price);
    changePercent = num(entry.changePercent);
  }
  if (price === undefined || price <= 0) return null;
  const live: LivePrice = { price };
  if (changePercent !== undefined) live.changePercent = changePercent;
  const currency = type === 'FOREX' ? entry.quote_currency : entry.currency;
  if (typeof currency === 'string' && currency) live.currency = currency;
  return live;
}

/** Prices by symbol from one class's keyed answer; symbols the answer lacks are left out. */
export function readBatch(type: AssetClass, symbols: readonly string[], body: unknown): Map<string, LivePrice> {
  const answer = record(body);
  const out = new Map<string, LivePrice>();
  for (const symbol of symbols) {
    const live = priceOf(type, record(answer[symbol]));
    if (live) out.set(symbol, live);
  }
  return out;
}

/** The rows with the live prices laid over them; rows without a live price keep theirs. */
export function withLivePrices(assets: readonly WatchAsset[], prices: ReadonlyMap<string, LivePrice>): WatchAsset[] {
  if (prices.size === 0) return [...assets];
  return assets.map((asset) => {
    const live = prices.get(asset.symbol);
    if (!live) return asset;
    const next: WatchAsset = { ...asset, price: live.price };
    if (live.changePercent !== undefined) next.changePercent = live.changePercent;
    if (live.currency && !asset.currency) next.currency = live.currency;
    return next;
  });
}
