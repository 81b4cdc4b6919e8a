import { describe, expect, it } from 'vitest';
import { chainAsset, gasLabel, gwei, panelPrice, sparkPoints, storageTone, wpsrTone, wpsrValue } from './panelFormats';
import { validateEnergy, validateMacro, validateOnChain } from './validate';

describe('payload validation', () => {
  it.each([
    [validateMacro, 'text', 'Macro: payload is not an object'],
    [validateMacro, [], 'Macro: payload is not an object'],
    [validateMacro, {}, 'Macro: missing asOf'],
    [validateMacro, { asOf: 5 }, 'Macro: missing asOf'],
    [validateEnergy, null, 'Energy: payload is not an object'],
    [validateEnergy, { spots: [] }, 'Energy: missing asOf'],
    [validateOnChain, 3, 'OnChain: payload is not an object'],
    [validateOnChain, { chains: [] }, 'OnChain: missing asOf'],
  ])('%#: refuses with its text', (validate, body, text) => {
    expect(() => (validate as (b: unknown) => unknown)(body)).toThrow(text);
  });

  it('reads macro fields by type with their defaults', () => {
    const m = validateMacro({
      asOf: '2026-12-16T14:00:00Z',
      yieldCurve: { tenors: [{ label: '2Y', seriesId: 'DGS2', yield: 3.5 }, { label: '10Y', yield: '4.1' }, 'junk'], spread2s10s: 0.6, inverted: 'true' },
      fx: [{ symbol: 'EURUSD=X', label: 'EUR/USD', price: '1.1', changePct: 0.4, spark5d: [1, 'x', 2] }, 7],
      vol: { vix: { price: 15.2, changePct: 1 }, move: { price: 90 } },
      crypto: [{ symbol: 'BTC-USD', label: 'Bitcoin', price: 100, changePct24h: -1.5 }],
    });
    expect(m.yieldCurve).toEqual({ tenors: [{ label: '2Y', seriesId: 'DGS2', yield: 3.5 }, { label: '10Y', seriesId: '', yield: null }], spread2s10s: 0.6, inverted: false });
    expect(m.fx).toEqual([{ symbol: 'EURUSD=X', label: 'EUR/USD', price: 0, changePct: 0.4, spark5d: [1, 2], unit: null }]);
    expect(m.vol).toEqual({ vix: { price: 15.2, changePct: 1 }, move: null });
    expect(m.crypto[0].changePct).toBe(-1.5);
    expect(m.commodities).toEqual([]);
  });

  it('drops an energy section that does not hold together, keeping the rest', () => {
    const base = { asOf: 'x', spots: [{ symbol: 'CL', label: 'WTI', price: 70 }], petroleum: { weekEnded: '2026-12-11', series: [{ id: 'WCESTUS1', value: 420000, wowDelta: -3.2 }] } };
    const region = (id: string, stocks: unknown) => ({ id, stocks, fiveYearAvg: 100 });
    const good = validateEnergy({ ...base, natgas: { weekEnded: '2026-12-11', lower48: { stocks: 3583 }, regions: [region('east', 771), region('atlantis', 5), region('pacific', '9')] }, vendor_fallback: 1 });
    expect(good.natgas?.regions.map((r) => r.id)).toEqual(['east']);
    expect(good.vendorFallback).toBe(false);
    const textStocks = validateEnergy({ ...base, natgas: { weekEnded: '2026-12-11', lower48: { stocks: '3583' } } });
    expect(textStocks.natgas).toBeNull();
    expect(textStocks.spots).toHaveLength(1);
    expect(textStocks.petroleum?.series[0]).toMatchObject({ id: 'WCESTUS1', label: 'WCESTUS1', wowDelta: -3.2 });
    expect(validateEnergy({ asOf: 'x', petroleum: { series: [] } }).petroleum).toBeNull();
  });

  it('reads on-chain numbers from numeric texts and leaves out empty chains and partial gas', () => {
    const d = validateOnChain({
      asOf: 'x',
      eth: { gas: { fast: '20', standard: 13.3, slow: 10 }, supply: { change24h: 5 } },
      btcDominance: 'NaN',
      chains: [{ name: 'Base', tvl: '10' }, { name: 'Zero', tvl: 0 }, { name: '', tvl: 5 }],
      protocols: [{ name: 'Lido', revenue24h: '5' }, { category: 'x' }],
      stablecoins: [{ symbol: 'USDT', mintBurn7d: [{ date: 'd1', net: '-5' }, { net: 3 }] }],
      whaleTxs: [{ hash: 'h', asset: 'ETH', valueUsd: '1', ts: 2 }, { hash: 'h' }],
    });
    expect(d.eth).toEqual({ gas: { fast: 20, standard: 13.3, slow: 10, baseFee: null }, supply: null });
    expect(d.btcDominance).toBeNull();
    expect(d.chains).toEqual([{ name: 'Base', tvl: 10, change7dPct: null, tokenSymbol: null }]);
    expect(d.protocols).toEqual([{ name: 'Lido', category: 'Other', revenue24h: 5, revenue7d: null, tvl: null }]);
    expect(d.stablecoins).toEqual([{ symbol: 'USDT', name: 'USDT', mintBurn7d: [{ date: 'd1', net: -5 }] }]);
    expect(d.whaleTxs).toHaveLength(1);
    expect(validateOnChain({ asOf: 'x', eth: { gas: { fast: 1, standard: 2 } } }).eth).toBeNull();
  });
});

describe('panel rules', () => {
  it.each([
    ['WCESTUS1', -3.2, 'up'],
    ['WCESTUS1', 2, 'down'],
    ['WPULEUS3', -0.5, 'down'],
    ['WPULEUS3', 0.4, 'up'],
    ['WGTSTUS1', 0, 'flat'],
    ['WGTSTUS1', null, 'flat'],
  ])('a weekly change of %s by %s reads %s', (id, delta, tone) => expect(wpsrTone(id, delta)).toBe(tone));

  it.each([
    [100.5, 'flat'],
    [101.2, 'down'],
    [98.9, 'up'],
    [99, 'flat'],
  ])('storage at %s%% of its average reads %s', (pct, tone) => expect(storageTone(pct)).toBe(tone));

  it.each([
    [29.9, 'cheap'],
    [30, 'normal'],
    [59.9, 'normal'],
    [60, 'expensive'],
  ])('standard gas %s gwei is %s', (gas, label) => expect(gasLabel(gas)).toBe(label));

  it('writes prices, weekly figures and gas by size', () => {
    expect([panelPrice(109255.34), panelPrice(47.78054), panelPrice(1.13637), panelPrice(0.5)]).toEqual(['109,255.34', '47.78', '1.136', '0.5000']);
    expect([wpsrValue(1_234_567), wpsrValue(420_000), wpsrValue(950), wpsrValue(92.34), wpsrValue(3.214)]).toEqual(['1.23M', '420.0K', '950', '92.3', '3.21']);
    expect([gwei(17.3), gwei(9.94)]).toEqual(['17', '9.9']);
  });

  it('opens chains as coins in the -USD form', () => {
    expect([chainAsset('Base'), chainAsset('Binance Smart Chain'), chainAsset('Polygon'), chainAsset('Hyperliquid')]).toEqual(['ETH-USD', 'BNB-USD', 'MATIC-USD', null]);
  });

  it('draws a flat five-day line at mid height and nothing for one point', () => {
    expect(sparkPoints([2, 2, 2], 10, 10)).toBe('0.0,5.0 5.0,5.0 10.0,5.0');
    expect(sparkPoints([1, 3], 10, 10)).toBe('0.0,10.0 10.0,0.0');
    expect(sparkPoints([1], 10, 10)).toBeNull();
  });
});
