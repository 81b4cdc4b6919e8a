import type { AssetClass } from './types';

const ALIASES: Record<string, string> = {
  SPX: '^GSPC',
  'S&P': '^GSPC',
  SP500: '^GSPC',
  NDX: '^NDX',
  NASDAQ: '^IXIC',
  QQQ: 'QQQ',
  DOW: '^DJI',
  DJIA: '^DJI',
  VIX: '^VIX',
  IBEX: '^IBEX',
  IBEX35: '^IBEX',
  DAX: '^GDAXI',
  CAC: '^FCHI',
  CAC40: '^FCHI',
  FTSE: '^FTSE',
  FTSE100: '^FTSE',
  BOVESPA: '^BVSP',
  IBOV: '^BVSP',
  MEXBOL: '^MXX',
  BMV: '^MXX',
  MERVAL: '^MERV',
  BTC: 'BTC-USD',
  BITCOIN: 'BTC-USD',
  ETH: 'ETH-USD',
  ETHEREUM: 'ETH-USD',
  EURUSD: 'EURUSD=X',
  USDJPY: 'USDJPY=X',
  GBPUSD: 'GBPUSD=X',
  GOLD: 'GC=F',
  SILVER: 'SI=F',
  OIL: 'CL=F',
  WTI: 'CL=F',
  BRENT: 'BZ=F',
  GAS: 'NG=F',
  NATGAS: 'NG=F',
};

/** Maps what a person types (SPX, gold, btc) to the backend's symbol; anything else stays as typed. */
export function resolveSymbolAlias(text: string): string {
  const key = text.trim().toUpperCase();
  return ALIASES[key] ?? text;
}

const CURRENCY_CODES = new Set([
  'USD', 'EUR', 'GBP', 'JPY', 'CHF', 'AUD', 'CAD', 'NZD', 'SEK', 'NOK', 'DKK', 'SGD', 'HKD', 'MXN', 'ZAR', 'TRY',
  'BRL', 'INR', 'CNY', 'KRW',
]);

/** Guesses the asset class of a bare symbol; indices and ETFs count as stocks. */
export function classifySymbol(symbol: string): AssetClass {
  const s = symbol.trim().toUpperCase();
  if (s.endsWith('-USD') || s.endsWith('-USDT') || s === 'BTC' || s === 'ETH') return 'CRYPTO';
  // Six letters are a pair only when both halves are currencies: GOOGLE or NVIDIA stay stocks.
  if (s.endsWith('=X') || isCurrencyPair(s)) return 'FOREX';
  if (s.endsWith('=F') || s === 'GOLD' || s === 'SILVER' || s === 'OIL') return 'COMMODITY';
  return 'STOCK';
}

/** Typed text to a descriptor-ready symbol and class: aliases first, then the class guess. */
export function resolveTypedSymbol(text: string): { symbol: string; type: AssetClass } {
  const symbol = resolveSymbolAlias(text).trim().toUpperCase();
  return { symbol, type: classifySymbol(symbol) };
}

function isCurrencyPair(text: string): boolean {
  return /^[A-Z]{6}$/.test(text) && CURRENCY_CODES.has(text.slice(0, 3)) && CURRENCY_CODES.has(text.slice(3, 6));
}

/** Class of a ticker chip on a news item, where tickers come without suffixes. */
export function classifyNewsTicker(ticker: string): AssetClass {
  const t = ticker.trim().toUpperCase();
  const currencies = (t.length === 6 || t.length === 7) && CURRENCY_CODES.has(t.slice(0, 3)) && CURRENCY_CODES.has(t.slice(3, 6));
  // A pair of two currencies (EURUSD) is forex even though it ends in USD like BTCUSD.
  if (currencies) return 'FOREX';
  if ((t.endsWith('USD') || t.endsWith('USDT')) && t.length >= 6) return 'CRYPTO';
  return 'STOCK';
}
