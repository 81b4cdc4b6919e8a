import { describe, expect, it } from 'vitest';
import { displayTicker, equityHeadline, equityLabel, nameRegionalStocks } from './displayNames';
import { DEFAULT_MARKET_CONFIG, marketConfigFrom } from './marketConfig';
import type { MarketConfig } from './types';

const config: MarketConfig = {
  ...DEFAULT_MARKET_CONFIG,
  regionalStocks: {
    ASIA: [
      { symbol: '0700.HK', name: 'Tencent Holdings', shortName: 'Tencent' },
      { symbol: '005930.KO', name: 'Samsung Electronics' },
    ],
  },
};

describe('display names', () => {
  it.each([
    ['0700.HK', 'TENCENT'],
    ['005930.KO', 'SAMSUNG ELECTRONICS'],
    ['9988.HK', '9988'],
    ['SAP.XETRA', 'SAP'],
    ['BRK.B', 'BRK.B'],
    ['aapl', 'AAPL'],
  ])('display ticker of %s is %s', (symbol, expected) => {
    expect(displayTicker(symbol, config)).toBe(expected);
  });

  it('labels exchange-suffixed equities', () => {
    expect(equityLabel('SAP.XETRA')).toBe('SAP XETRA');
    expect(equityLabel('BRK.B')).toBeUndefined();
    expect(equityHeadline('SAP.XETRA', 'Xetra', 'EUR')).toBe('SAP XETRA Equity · Xetra · EUR');
    expect(equityHeadline('AAPL')).toBeUndefined();
  });

  it('names known regional codes in text, fully the first time only', () => {
    expect(nameRegionalStocks('0700.HK rose; 0700.HK leads 9999.HK.', config)).toBe(
      'Tencent (0700.HK) rose; Tencent leads 9999.HK.',
    );
  });
});

describe('marketConfigFrom', () => {
  it('falls back region by region to the defaults', () => {
    const built = marketConfigFrom({ markets: ['US', 'EU'], defaultTickers: { EU: ['ITX.MC'], ASIA: [] } });
    expect(built.markets).toEqual(['US', 'EU']);
    expect(built.defaultTickers.EU).toEqual(['ITX.MC']);
    expect(built.defaultTickers.ASIA).toEqual(DEFAULT_MARKET_CONFIG.defaultTickers.ASIA);
    expect(marketConfigFrom(null)).toEqual(DEFAULT_MARKET_CONFIG);
  });
});
