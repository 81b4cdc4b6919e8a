import { describe, expect, it } from 'vitest';
import { clampCryptoLimit, parseHeatmap, tileAssetSymbol, tileLabel, tilePrice, tileVolume } from './payload';

describe('heatmap payload', () => {
  it.each([
    [null, 'Heatmap: payload is not an object'],
    [[1], 'Heatmap: payload is not an object'],
    [{ market: 'sp500' }, 'Heatmap: missing asOf'],
    [{ asOf: 't' }, 'Heatmap: missing market'],
  ])('refuses %j', (body, message) => expect(() => parseHeatmap(body)).toThrow(message));

  it('keeps tiles with a symbol and reads odd fields safely', () => {
    const payload = parseHeatmap({
      asOf: '2026-12-15T22:00:00Z',
      market: 'sp500',
      tiles: [{ symbol: 'AAPL', price: '12', marketCap: -5, changePct: NaN }, { name: 'no symbol' }, 7, { symbol: 'ETH', assetType: 'CRYPTO' }],
      unavailable: 'yes',
      tileMarketCapSource: 'guess',
      mcapCoveragePct: 150,
    });
    expect(payload.tiles).toHaveLength(2);
    expect(payload.tiles[0]).toMatchObject({ symbol: 'AAPL', name: 'AAPL', price: 0, marketCap: -5, changePct: 0, assetType: 'STOCK' });
    expect(payload.tiles[1].assetType).toBe('CRYPTO');
    expect(payload.unavailable).toBe(false);
    expect(payload.tileMarketCapSource).toBeUndefined();
    expect(payload.mcapCoveragePct).toBe(100);
    expect(parseHeatmap({ asOf: 't', market: 'm' }).tiles).toEqual([]);
  });

  it.each([
    [500, 250],
    [0, 1],
    [100, 100],
  ])('a crypto limit of %d is sent as %d', (limit, sent) => expect(clampCryptoLimit(limit)).toBe(sent));

  it.each([
    ['SAP.DE', 'SAP'],
    ['BTCUSD', 'BTC'],
    ['USD', 'USD'],
    ['.X', '.X'],
  ])('labels %s as %s', (symbol, label) => expect(tileLabel(symbol)).toBe(label));

  it.each([
    [{ symbol: 'BTCUSD', assetType: 'CRYPTO' as const }, 'BTC-USD'],
    [{ symbol: 'sol', assetType: 'CRYPTO' as const }, 'SOL-USD'],
    [{ symbol: 'ETH-USD', assetType: 'CRYPTO' as const }, 'ETH-USD'],
    [{ symbol: 'BRK.B', assetType: 'STOCK' as const }, 'BRK.B'],
  ])('opens %j as %s', (tile, symbol) => expect(tileAssetSymbol(tile)).toBe(symbol));

  it('writes prices and volumes by size', () => {
    expect([tilePrice(110376.9), tilePrice(214.31013), tilePrice(0.40133)]).toEqual(['110,376.9', '214.31', '0.4013']);
    expect([tileVolume(30301548391), tileVolume(1703426), tileVolume(1500), tileVolume(12.6)]).toEqual(['30.30B', '1.70M', '1.50K', '13']);
  });
});
