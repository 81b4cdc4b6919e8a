// The fixed lists of international stocks that "Top Stocks" shows per region.
export type IntlRegion = 'EU' | 'ASIA' | 'LATAM';
export const INTL_REGIONS: readonly IntlRegion[] = ['EU', 'ASIA', 'LATAM'];

export interface IntlStock {
  symbol: string;
  name: string;
  exchange: string;
}

const s = (symbol: string, name: string, exchange: string): IntlStock => ({ symbol, name, exchange });

export const INTL_STOCKS: Record<IntlRegion, readonly IntlStock[]> = {
  EU: [
    s('ITX.MC', 'Inditex', 'BME'),
    s('SAN.MC', 'Santander', 'BME'),
    s('IBE.MC', 'Iberdrola', 'BME'),
    s('TEF.MC', 'Telefónica', 'BME'),
    s('MC.PA', 'LVMH', 'EPA'),
    s('AIR.PA', 'Airbus', 'EPA'),
    s('OR.PA', 'L’Oréal', 'EPA'),
    s('SAP.XETRA', 'SAP', 'XETRA'),
    s('SIE.XETRA', 'Siemens', 'XETRA'),
    s('ALV.XETRA', 'Allianz', 'XETRA'),
    s('ASML.AS', 'ASML', 'AEX'),
    s('SHEL.LSE', 'Shell', 'LSE'),
    s('AZN.LSE', 'AstraZeneca', 'LSE'),
    s('NESN.SW', 'Nestlé', 'SIX'),
    s('ROG.SW', 'Roche', 'SIX'),
  ],
  ASIA: [s('2330.TW', 'TSMC', 'TWSE'), s('005930.KO', 'Samsung', 'KRX'), s('0700.HK', 'Tencent', 'HKEX'), s('9988.HK', 'Alibaba', 'HKEX')],
  LATAM: [s('PETR4.SA', 'Petrobras', 'B3'), s('VALE3.SA', 'Vale', 'B3')],
};

export const INTL_REGION_LABELS: Record<IntlRegion, { en: string; es: string }> = {
  EU: { en: 'Europe', es: 'Europa' },
  ASIA: { en: 'Asia', es: 'Asia' },
  LATAM: { en: 'LATAM', es: 'LATAM' },
};
