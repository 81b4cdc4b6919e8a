export const ASSET_CLASSES = ['STOCK', 'CRYPTO', 'FOREX', 'COMMODITY'] as const;
export type AssetClass = (typeof ASSET_CLASSES)[number];

export interface AssetDescriptor {
  symbol: string;
  name: string;
  type: AssetClass;
  exchange?: string;
  currency?: string;
}

export interface Quote {
  symbol: string;
  price: number;
  change: number;
  changePercent: number;
  volume: number;
  high?: number;
  low?: number;
  open?: number;
  previousClose?: number;
  /** Milliseconds since the epoch. */
  timestamp: number;
  currency?: string;
  source?: string;
}

export interface Bar {
  /** Seconds since the epoch, UTC. */
  time: number;
  open: number;
  high: number;
  low: number;
  close: number;
  volume?: number;
}

export const CHART_RANGES = ['1D', '1W', '1M', '3M', '1Y', '5Y'] as const;
export type ChartRange = (typeof CHART_RANGES)[number];

export interface RegionalStock {
  symbol: string;
  name: string;
  shortName?: string;
}

export type MarketRegion = 'US' | 'EU' | 'ASIA' | 'LATAM';

export interface MarketConfig {
  markets: string[];
  defaultTickers: Record<MarketRegion, string[]>;
  regionalStocks?: Partial<Record<string, RegionalStock[]>>;
  exchanges?: unknown;
  currencies?: unknown;
  realTimeSources?: unknown;
  /** The backend serves a simulated market rather than live data; the frame says so. */
  simulated?: boolean;
}

/** Raw bar as the backend families send it: `time` in seconds, or a `date` text. */
export interface RawBar {
  time?: number;
  date?: string;
  open: number;
  high: number;
  low: number;
  close: number;
  volume?: number;
}
