import { describe, expect, it } from 'vitest';
import type { AssetClass } from '../data/types';
import { needsOwnChart, providerSymbolPath, toTradingViewSymbol } from './symbolTranslation';

describe('toTradingViewSymbol', () => {
  it.each<[string, AssetClass, string | null, string]>([
    // Stocks: exchange suffixes, Hong Kong's leading zeros, the ".US" suffix and the fundamentals' exchange.
    ['0700.HK', 'STOCK', null, 'HKEX:700'],
    ['0000.HK', 'STOCK', null, 'HKEX:0'],
    ['SAP.XETRA', 'STOCK', null, 'XETR:SAP'],
    ['SAN.mc', 'STOCK', null, 'BME:SAN'],
    ['005930.KO', 'STOCK', null, 'KRX:005930'],
    ['BRK.B', 'STOCK', null, 'BRK.B'],
    ['AAPL.US', 'STOCK', null, 'AAPL'],
    ['aapl.us', 'STOCK', 'XNAS', 'NASDAQ:aapl'],
    ['AAPL', 'STOCK', 'XNAS', 'NASDAQ:AAPL'],
    ['IBM', 'STOCK', 'XNYS', 'NYSE:IBM'],
    ['SPY', 'STOCK', 'ARCX', 'AMEX:SPY'],
    ['XYZ', 'STOCK', 'OTC', 'OTC:XYZ'],
    ['AAPL', 'STOCK', null, 'AAPL'],
    ['.HK', 'STOCK', null, '.HK'],
    // Crypto: separators go, the first quote currency that leaves a base is kept, else USD is added.
    ['BTC-USD', 'CRYPTO', null, 'BINANCE:BTCUSD'],
    ['ETH/USDT', 'CRYPTO', null, 'BINANCE:ETHUSDT'],
    ['x:btcusd', 'CRYPTO', null, 'BINANCE:BTCUSD'],
    ['SOL', 'CRYPTO', null, 'BINANCE:SOLUSD'],
    ['USDT', 'CRYPTO', null, 'BINANCE:USDTUSD'],
    ['ETH-EUR', 'CRYPTO', null, 'BINANCE:ETHEUR'],
    // Forex and commodities.
    ['EUR/USD', 'FOREX', null, 'FX_IDC:EURUSD'],
    ['C:GBP-JPY', 'FOREX', null, 'FX_IDC:GBPJPY'],
    ['GC=F', 'COMMODITY', null, 'TVC:GOLD'],
    ['CL=F', 'COMMODITY', null, 'NYMEX:CL1!'],
    ['LBS=F', 'COMMODITY', null, 'TVC:LBS'],
  ])('%s (%s, exchange %s) → %s', (symbol, assetClass, exchange, expected) => {
    expect(toTradingViewSymbol(symbol, assetClass, exchange)).toBe(expected);
  });
});

describe('needsOwnChart', () => {
  it.each<[string, AssetClass, boolean]>([
    ['MC.PA', 'STOCK', true],
    ['ASML.AS', 'STOCK', true],
    ['BRK.W', 'STOCK', true],
    ['ACME.ws', 'STOCK', true],
    ['FOO.XYZ', 'STOCK', true],
    ['ABCDWS', 'STOCK', true],
    ['ABCWW', 'STOCK', true],
    ['SAN.MC', 'STOCK', false],
    ['AAPL.US', 'STOCK', false],
    ['AAPL', 'STOCK', false],
    ['XWS', 'STOCK', false],
    ['BTC.PA', 'CRYPTO', false],
    ['GC=F', 'COMMODITY', false],
  ])('%s (%s) → %s', (symbol, assetClass, expected) => {
    expect(needsOwnChart(symbol, assetClass)).toBe(expected);
  });
});

describe('providerSymbolPath', () => {
  it.each([
    ['NASDAQ:AAPL', '/symbols/NASDAQ-AAPL/'],
    ['NYMEX:CL1!', '/symbols/NYMEX-CL1/'],
    ['BRK.B', '/symbols/BRK.B/'],
    ['A B', '/symbols/A%20B/'],
  ])('%s → %s', (symbol, expected) => {
    expect(providerSymbolPath(symbol)).toBe(expected);
  });
});
