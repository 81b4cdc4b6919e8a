// Number forms and colour rules of the macro, energy and on-chain panels.

/** Quote prices: separators from 1000 (at most 2 decimals), 2 decimals from 10, 3 from 1, else 4. */
export function panelPrice(value: number): string {
  const abs = Math.abs(value);
  if (abs >= 1000) return value.toLocaleString('en-US', { maximumFractionDigits: 2 });
  if (abs >= 10) return value.toFixed(2);
  if (abs >= 1) return value.toFixed(3);
  return value.toFixed(4);
}

export const signedPercent = (value: number) => `${value >= 0 ? '+' : ''}${value.toFixed(2)}%`;

/** Weekly petroleum figures: "M" from a million, "K" from a thousand, whole from 100, 1 decimal from 10, else 2. */
export function wpsrValue(value: number): string {
  const abs = Math.abs(value);
  if (abs >= 1e6) return `${(value / 1e6).toFixed(2)}M`;
  if (abs >= 1e3) return `${(value / 1e3).toFixed(1)}K`;
  if (abs >= 100) return value.toFixed(0);
  if (abs >= 10) return value.toFixed(1);
  return value.toFixed(2);
}

/** The refinery utilisation series, where a rise is good news; for stocks a draw is. */
export const REFINERY_UTILISATION = 'WPULEUS3';

export function wpsrTone(id: string, delta: number | null): 'up' | 'down' | 'flat' {
  if (delta === null || delta === 0) return 'flat';
  const good = id === REFINERY_UTILISATION ? delta > 0 : delta < 0;
  return good ? 'up' : 'down';
}

/** Storage against its five-year average: above 101 % is oversupply, below 99 % tight. */
export function storageTone(percent: number): 'down' | 'up' | 'flat' {
  if (percent > 101) return 'down';
  if (percent < 99) return 'up';
  return 'flat';
}

export const gwei = (value: number) => (Math.abs(value) >= 10 ? value.toFixed(0) : value.toFixed(1));

export function gasLabel(standard: number): 'cheap' | 'normal' | 'expensive' {
  if (standard < 30) return 'cheap';
  if (standard < 60) return 'normal';
  return 'expensive';
}

/** "$73.29B" style sizes. */
export function usdShort(value: number | null): string {
  if (value === null) return '—';
  const abs = Math.abs(value);
  const sign = value < 0 ? '-' : '';
  if (abs >= 1e12) return `${sign}$${(abs / 1e12).toFixed(2)}T`;
  if (abs >= 1e9) return `${sign}$${(abs / 1e9).toFixed(2)}B`;
  if (abs >= 1e6) return `${sign}$${(abs / 1e6).toFixed(2)}M`;
  if (abs >= 1e3) return `${sign}$${(abs / 1e3).toFixed(1)}K`;
  return `${sign}$${abs.toFixed(0)}`;
}

// Chains that have a coin of their own open it as a crypto asset, in the "-USD" form the rest of
// the application uses for coins.
const CHAIN_ASSETS: Record<string, string> = {
  ethereum: 'ETH-USD',
  solana: 'SOL-USD',
  bitcoin: 'BTC-USD',
  tron: 'TRX-USD',
  bsc: 'BNB-USD',
  'binance smart chain': 'BNB-USD',
  arbitrum: 'ARB-USD',
  base: 'ETH-USD',
  polygon: 'MATIC-USD',
  avalanche: 'AVAX-USD',
  optimism: 'OP-USD',
  fantom: 'FTM-USD',
  sui: 'SUI-USD',
  aptos: 'APT-USD',
  cardano: 'ADA-USD',
};

export const chainAsset = (name: string): string | null => CHAIN_ASSETS[name.trim().toLowerCase()] ?? null;

/** Points of a small line: x evenly spaced, y between the lowest and highest value (a flat series mid-height). */
export function sparkPoints(values: number[], width: number, height: number): string | null {
  if (values.length < 2) return null;
  const lo = Math.min(...values);
  const hi = Math.max(...values);
  const span = hi - lo;
  return values
    .map((v, i) => {
      const x = (i / (values.length - 1)) * width;
      const y = span === 0 ? height / 2 : height - ((v - lo) / span) * height;
      return `${x.toFixed(1)},${y.toFixed(1)}`;
    })
    .join(' ');
}

/** A panel's "Updated" text: the time of `asOf` in local hours and minutes. */
export function updatedAt(asOf: string): string {
  const at = Date.parse(asOf);
  return Number.isNaN(at) ? asOf : new Date(at).toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
}
