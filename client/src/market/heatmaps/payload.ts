// The heatmap answer of both endpoints, checked on arrival: a payload that is not usable fails with
// a clear text, and tiles without a symbol are dropped.
import type { AssetClass } from '../data/types';
import { isRecord } from '../dashboard/overview';

export interface HeatmapTile {
  symbol: string;
  name: string;
  sector: string | null;
  marketCap: number | null;
  price: number;
  changePct: number;
  changePctIntraday: number | null;
  volume: number | null;
  assetType: AssetClass;
}

export interface HeatmapPayload {
  asOf: string;
  market: string;
  tiles: HeatmapTile[];
  unavailable: boolean;
  reason?: string;
  tileMarketCapSource?: 'real' | 'mixed' | 'proxy';
  marketCapProxy?: boolean;
  mcapCoveragePct?: number;
}

const finite = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);

function tile(raw: unknown): HeatmapTile | null {
  if (!isRecord(raw) || typeof raw.symbol !== 'string' || !raw.symbol) return null;
  return {
    symbol: raw.symbol,
    name: typeof raw.name === 'string' && raw.name ? raw.name : raw.symbol,
    sector: typeof raw.sector === 'string' ? raw.sector : null,
    marketCap: finite(raw.marketCap),
    price: finite(raw.price) ?? 0,
    changePct: finite(raw.changePct) ?? 0,
    changePctIntraday: finite(raw.changePctIntraday),
    volume: finite(raw.volume),
    assetType: raw.assetType === 'CRYPTO' ? 'CRYPTO' : 'STOCK',
  };
}

export function parseHeatmap(body: unknown): HeatmapPayload {
  if (!isRecord(body)) throw new Error('Heatmap: payload is not an object');
  if (typeof body.asOf !== 'string' || !body.asOf) throw new Error('Heatmap: missing asOf');
  if (typeof body.market !== 'string' || !body.market) throw new Error('Heatmap: missing market');
  const payload: HeatmapPayload = {
    asOf: body.asOf,
    market: body.market,
    tiles: (Array.isArray(body.tiles) ? body.tiles : []).map(tile).filter((t): t is HeatmapTile => t !== null),
    unavailable: body.unavailable === true,
  };
  if (typeof body.reason === 'string') payload.reason = body.reason;
  if (body.tileMarketCapSource === 'real' || body.tileMarketCapSource === 'mixed' || body.tileMarketCapSource === 'proxy') {
    payload.tileMarketCapSource = body.tileMarketCapSource;
  }
  if (typeof body.marketCapProxy === 'boolean') payload.marketCapProxy = body.marketCapProxy;
  const coverage = finite(body.mcapCoveragePct);
  if (coverage !== null) payload.mcapCoveragePct = Math.max(0, Math.min(100, coverage));
  return payload;
}

/** A tile's layout value: its market cap, else its volume, else 1 (a cap of 0 stays 0). */
export const tileValue = (t: HeatmapTile) => t.marketCap ?? t.volume ?? 1;

export const clampCryptoLimit = (limit: number) => Math.max(1, Math.min(250, Math.round(Number.isFinite(limit) ? limit : 100)));

/** The short label on a tile: SAP.DE → SAP, BTCUSD → BTC. */
export function tileLabel(symbol: string): string {
  const dot = symbol.indexOf('.');
  if (dot > 0 && dot < symbol.length - 1) return symbol.slice(0, dot);
  if (symbol.length > 3 && symbol.endsWith('USD')) return symbol.slice(0, -3);
  return symbol;
}

/** The symbol a tile opens: chain coins in their "-USD" form (BTCUSD → BTC-USD). */
export function tileAssetSymbol(t: Pick<HeatmapTile, 'symbol' | 'assetType'>): string {
  if (t.assetType !== 'CRYPTO') return t.symbol;
  const upper = t.symbol.toUpperCase();
  if (upper.includes('-') || upper.includes('/')) return upper;
  return upper.length > 3 && upper.endsWith('USD') ? `${upper.slice(0, -3)}-USD` : `${upper}-USD`;
}

/** Price on a tile: grouped from 1000 (up to 2 decimals), 2 decimals from 1, 4 below. */
export function tilePrice(price: number): string {
  if (Math.abs(price) >= 1000) return price.toLocaleString('en-US', { maximumFractionDigits: 2 });
  return price.toFixed(Math.abs(price) >= 1 ? 2 : 4);
}

export const tileChange = (pct: number) => `${pct > 0 ? '+' : ''}${pct.toFixed(2)}%`;

export function tileVolume(volume: number): string {
  if (volume >= 1e9) return `${(volume / 1e9).toFixed(2)}B`;
  if (volume >= 1e6) return `${(volume / 1e6).toFixed(2)}M`;
  if (volume >= 1e3) return `${(volume / 1e3).toFixed(2)}K`;
  return String(Math.round(volume));
}
