// The short exchange badge of a stock row, from the exchange code of search and movers answers.
const BADGES: Record<string, string> = {
  US: 'NYSE', NYSE: 'NYSE', NASDAQ: 'NASDAQ', NEO: 'NEO', TO: 'TSX', V: 'TSXV', MC: 'MADRID', XETRA: 'XETRA', F: 'FRA',
  BE: 'BER', HM: 'HAM', MU: 'MUN', STU: 'STU', DU: 'DUS', HA: 'HAN', PA: 'PARIS', AS: 'AMS', BR: 'BRU', LS: 'LIS',
  MI: 'MILAN', VI: 'VIEN', LSE: 'LSE', L: 'LSE', SW: 'SIX', ST: 'STOCK', CO: 'COPEN', OL: 'OSLO', HE: 'HELS', IR: 'IRE',
  T: 'TOKYO', HK: 'HKEX', SHG: 'SHA', SS: 'SHA', SHE: 'SHZ', SZ: 'SHZ', KO: 'KRX', KS: 'KRX', KQ: 'KOSDAQ', TW: 'TPE',
  AU: 'ASX', AX: 'ASX', NZ: 'NZX', SI: 'SGX', BK: 'SET', JK: 'IDX', NS: 'NSE', BO: 'BSE', SA: 'BOVESPA', MX: 'BMV',
  BA: 'BYMA', SN: 'SANT', LM: 'BVL',
};

/** The badge for an exchange code; a code the table does not know is shown as it is. */
export function exchangeBadge(code: string): string {
  return BADGES[code.trim().toUpperCase()] ?? code;
}

export const CLASS_BADGE = { STOCK: 'STK', CRYPTO: 'CRY', FOREX: 'FX', COMMODITY: 'CMD' } as const;
