// Our symbols in the chart-widget provider's form ("EXCHANGE:TICKER"), and the rule for which symbols
// the provider cannot show, so the app's own chart draws them instead.
import type { AssetClass } from '../data/types';

/** Symbol suffix after the last dot → the provider's exchange. */
const EXCHANGE_BY_SUFFIX: Readonly<Record<string, string>> = {
  MC: 'BME',
  XETRA: 'XETR',
  F: 'FWB',
  BE: 'FWB',
  STU: 'FWB',
  MU: 'MUN',
  DU: 'DUS',
  HM: 'HAM',
  HA: 'HAN',
  LSE: 'LSE',
  L: 'LSE',
  PA: 'EURONEXT',
  AS: 'EURONEXT',
  BR: 'EURONEXT',
  LS: 'EURONEXT',
  IR: 'EURONEXT',
  MI: 'MIL',
  VI: 'VIE',
  SW: 'SIX',
  ST: 'OMXSTO',
  CO: 'OMXCOP',
  OL: 'OSL',
  HE: 'OMXHEX',
  TO: 'TSX',
  V: 'TSXV',
  HK: 'HKEX',
  T: 'TSE',
  KO: 'KRX',
  KS: 'KRX',
  KQ: 'KRX',
  TW: 'TWSE',
  SI: 'SGX',
  BK: 'SET',
  JK: 'IDX',
  NS: 'NSE',
  BO: 'BSE',
  SS: 'SSE',
  SHG: 'SSE',
  SHE: 'SZSE',
  SZ: 'SZSE',
  AU: 'ASX',
  AX: 'ASX',
  NZ: 'NZX',
  SA: 'BMFBOVESPA',
  MX: 'BMV',
  BA: 'BCBA',
  SN: 'BCS',
  LM: 'BVL',
};

/** Market identifier codes of the fundamentals → the provider's prefix. */
const PREFIX_BY_MIC: Readonly<Record<string, string>> = {
  XNAS: 'NASDAQ',
  XNYS: 'NYSE',
  XASE: 'AMEX',
  ARCX: 'AMEX',
  BATS: 'BATS',
};

/** Commodity futures roots → the provider's continuous contract. */
const COMMODITY_SYMBOLS: Readonly<Record<string, string>> = {
  GC: 'TVC:GOLD',
  SI: 'TVC:SILVER',
  CL: 'NYMEX:CL1!',
  NG: 'NYMEX:NG1!',
  HG: 'COMEX:HG1!',
  PL: 'NYMEX:PL1!',
  PA: 'NYMEX:PA1!',
  ZW: 'CBOT:ZW1!',
  ZC: 'CBOT:ZC1!',
  ZS: 'CBOT:ZS1!',
  KC: 'ICEUS:KC1!',
  CC: 'ICEUS:CC1!',
  SB: 'ICEUS:SB1!',
  CT: 'ICEUS:CT1!',
  LE: 'CME:LE1!',
  HE: 'CME:HE1!',
};

/** Quote currencies a crypto pair may end in, in the order they are tried (USDT before USD). */
const CRYPTO_QUOTES = [
  'USDT', 'USDC', 'BUSD', 'DAI', 'TUSD', 'USD', 'EUR', 'GBP', 'AUD', 'JPY', 'CAD', 'CHF', 'SEK',
  'NOK', 'DKK', 'PLN', 'TRY', 'ZAR', 'MXN', 'BRL', 'KRW', 'SGD', 'HKD', 'CNY', 'INR', 'RUB',
] as const;

/** Warrants, units and rights: the provider has no chart for them. */
const DERIVATIVE_SUFFIXES = ['.WS', '.W', '.U', '.RT', '.R', '.WI', '.EC'];

/** Euronext listings the provider's widget cannot show. */
const OWN_CHART_SUFFIXES = new Set(['PA', 'AS', 'BR', 'LS', 'IR']);

/** The part before and after the last dot, when that dot is neither first nor last. */
function splitSuffix(symbol: string): { base: string; suffix: string } | null {
  const dot = symbol.lastIndexOf('.');
  if (dot <= 0 || dot === symbol.length - 1) return null;
  return { base: symbol.slice(0, dot), suffix: symbol.slice(dot + 1).toUpperCase() };
}

function stockSymbol(symbol: string, exchangeCode: string | null | undefined): string {
  const split = splitSuffix(symbol);
  const exchange = split ? EXCHANGE_BY_SUFFIX[split.suffix] : undefined;
  if (split && exchange) {
    // Hong Kong codes are written with leading zeros here and without them by the provider.
    const base = exchange === 'HKEX' ? split.base.replace(/^0+/, '') || '0' : split.base;
    return `${exchange}:${base}`;
  }
  const ticker = symbol.replace(/\.US$/i, '');
  const code = exchangeCode?.trim().toUpperCase();
  return code ? `${PREFIX_BY_MIC[code] ?? code}:${ticker}` : ticker;
}

function cryptoSymbol(symbol: string): string {
  const pair = symbol.replace(/^X:/i, '').replace(/[-/]/g, '').toUpperCase();
  // A quote currency must leave a base in front of it: "USDT" alone is the coin, quoted in USD.
  const quoted = CRYPTO_QUOTES.some((quote) => pair.length > quote.length && pair.endsWith(quote));
  return `BINANCE:${pair}${quoted ? '' : 'USD'}`;
}

/** The provider's symbol for one of ours; `exchangeCode` is the fundamentals' exchange, when known. */
export function toTradingViewSymbol(symbol: string, assetClass: AssetClass, exchangeCode?: string | null): string {
  const text = symbol.trim();
  switch (assetClass) {
    case 'STOCK':
      return stockSymbol(text, exchangeCode);
    case 'CRYPTO':
      return cryptoSymbol(text);
    case 'FOREX':
      return `FX_IDC:${text.replace(/^C:/i, '').replace(/[-/]/g, '')}`;
    case 'COMMODITY': {
      const root = text.replace(/=F/gi, '');
      return COMMODITY_SYMBOLS[root.toUpperCase()] ?? `TVC:${root}`;
    }
  }
}

/** True when the provider's widget cannot show this instrument, so the own chart is drawn from the start. */
export function needsOwnChart(symbol: string, assetClass: AssetClass): boolean {
  if (assetClass !== 'STOCK') return false;
  const text = symbol.trim();
  const upper = text.toUpperCase();
  if (DERIVATIVE_SUFFIXES.some((suffix) => upper.endsWith(suffix))) return true;
  const split = splitSuffix(text);
  if (split) {
    if (split.suffix === 'US') return false;
    return OWN_CHART_SUFFIXES.has(split.suffix) || !(split.suffix in EXCHANGE_BY_SUFFIX);
  }
  return upper.length >= 4 && (upper.endsWith('WS') || upper.endsWith('WW'));
}

/** The provider's page path for a translated symbol: "/symbols/NASDAQ-AAPL/". */
export function providerSymbolPath(providerSymbol: string): string {
  return `/symbols/${encodeURIComponent(providerSymbol.replace(/:/g, '-').replace(/[!/]/g, ''))}/`;
}
