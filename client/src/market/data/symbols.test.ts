import { describe, expect, it } from 'vitest';
import { classifyNewsTicker, classifySymbol, resolveSymbolAlias, resolveTypedSymbol } from './symbols';

describe('classifySymbol', () => {
  it.each([
    ['btc', 'CRYPTO'],
    ['SOL-USDT', 'CRYPTO'],
    ['ETH-USD', 'CRYPTO'],
    ['EURUSD', 'FOREX'],
    ['USDJPY=X', 'FOREX'],
    ['GOOGLE', 'STOCK'], // six letters but not two currencies
    ['NVIDIA', 'STOCK'],
    ['GOOGL', 'STOCK'],
    ['^VIX', 'STOCK'],
    ['GC=F', 'COMMODITY'],
    ['gold', 'COMMODITY'],
    ['ITX.MC', 'STOCK'],
  ])('%s is %s', (symbol, expected) => {
    expect(classifySymbol(symbol)).toBe(expected);
  });
});

describe('resolveSymbolAlias', () => {
  it.each([
    [' spx ', '^GSPC'],
    ['S&P', '^GSPC'],
    ['nasdaq', '^IXIC'],
    ['Bitcoin', 'BTC-USD'],
    ['natgas', 'NG=F'],
    ['AAPL', 'AAPL'],
    ['unknownthing', 'unknownthing'],
  ])('%s -> %s', (text, expected) => {
    expect(resolveSymbolAlias(text)).toBe(expected);
  });

  it('resolves aliases before classifying typed text', () => {
    expect(resolveTypedSymbol('gold')).toEqual({ symbol: 'GC=F', type: 'COMMODITY' });
    expect(resolveTypedSymbol('eth')).toEqual({ symbol: 'ETH-USD', type: 'CRYPTO' });
  });
});

describe('classifyNewsTicker', () => {
  it.each([
    ['BTCUSD', 'CRYPTO'],
    ['SOLUSDT', 'CRYPTO'],
    ['EURUSD', 'FOREX'],
    ['GBPJPY', 'FOREX'],
    ['AAPL', 'STOCK'],
    ['USD', 'STOCK'],
  ])('%s is %s', (ticker, expected) => {
    expect(classifyNewsTicker(ticker)).toBe(expected);
  });
});
