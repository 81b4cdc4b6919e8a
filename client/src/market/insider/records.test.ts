import { describe, expect, it } from 'vitest';
import { insiderHistoryPath, insiderPath, readInsider, readInsiderHistory, readShortVolume, shortVolumePath, typedSymbol } from './records';

describe('per-symbol records', () => {
  it.each([
    [readShortVolume, 'text', 'FINRA: payload is not an object'],
    [readShortVolume, { series: [] }, 'FINRA: missing symbol'],
    [readInsider, [1], 'Insider: payload is not an object'],
    [readInsider, { symbol: '  ' }, 'Insider: missing symbol'],
    [readInsiderHistory, null, 'Insider history: payload is not an object'],
  ])('%#: refuses with its text', (read, body, text) => {
    expect(() => (read as (b: unknown) => unknown)(body)).toThrow(text);
  });

  it('reads short volume with its defaults', () => {
    const r = readShortVolume({ symbol: 'AAPL', series: [{ date: '2026-11-03', shortPercent: '50.9' }, { shortPercent: 3 }], summary: { trend: 'up', squeezeFlag: 'true', latest: { date: 'd', shortPercent: 41 } } }, 'NOW');
    expect(r).toMatchObject({ symbol: 'AAPL', windowDays: 30, asOf: 'NOW', summary: { trend: 'stable', squeezeFlag: false, sampleSize: 0, avgShortPercent: null } });
    expect(r.series).toEqual([{ date: '2026-11-03', totalVolume: 0, shortVolume: 0, shortPercent: 50.9 }]);
    expect(r.summary.latest?.shortPercent).toBe(41);
  });

  it('reads insider clusters and transaction types', () => {
    const r = readInsider({
      symbol: 'AAPL',
      clusters: [{ date: '2026-11-10', direction: 'buy', insiderCount: 3 }, { date: '2026-11-11', direction: 'hold' }, { direction: 'sell' }],
      topTransactions: [{ type: 'P' }, { type: 'S' }, { type: 'A' }, { type: 'D' }, { type: 'M' }],
      summary: { topInsiders: ['A', 3], netBuying: 1 },
    });
    expect(r.windowDays).toBe(90);
    expect(r.clusters).toEqual([{ date: '2026-11-10', direction: 'buy', insiderCount: 3, totalValue: 0 }]);
    expect(r.topTransactions.map((x) => x.type)).toEqual(['P', 'S', 'A', 'D', 'other']);
    expect(r.summary).toMatchObject({ topInsiders: ['A'], netBuying: false });
  });

  it('reads the people to choose from when a name is ambiguous', () => {
    const h = readInsiderHistory({ disambiguationRequired: true, possibleInsiders: [{ cik: '4688566', primaryCompanyName: 'Apple Inc.', transactionCount: 4 }, { cik: 12 }, { primaryCompany: 'X' }], bySymbol: [{ symbol: 'AAPL' }, {}] });
    expect(h.possibleInsiders.map((p) => p.cik)).toEqual(['4688566', '12']);
    expect(h.bySymbol).toHaveLength(1);
    expect(h.summary.periodDays).toBe(365);
  });

  it('builds the requests and refuses what cannot be asked', () => {
    expect(shortVolumePath('AAPL')).toBe('/finra/short-volume?symbol=AAPL&days=30');
    expect(insiderPath('BRK.B')).toBe('/insider/aggregated?symbol=BRK.B&days=90');
    expect(() => shortVolumePath(' ')).toThrow('FINRA: symbol is required');
    expect(() => insiderPath('')).toThrow('Insider: symbol is required');
    expect(insiderHistoryPath("Olivia O'Neil-Sterling", 90, 'CIK0004688566')).toBe("/insider/by-name?name=Olivia%20O'Neil-Sterling&days=90&cik=0004688566");
    expect(insiderHistoryPath('Olivia', 365, '12345678901')).toBe('/insider/by-name?name=Olivia&days=365');
    expect(insiderHistoryPath('Olivia', 365, 'abc')).toBe('/insider/by-name?name=Olivia&days=365');
    expect(() => insiderHistoryPath('  ')).toThrow('Insider history: name is required');
    expect(() => insiderHistoryPath('1abc')).toThrow('Insider history: invalid name');
    expect(() => insiderHistoryPath('A')).toThrow('Insider history: invalid name');
    expect(() => insiderHistoryPath('Bob<script>')).toThrow('Insider history: invalid name');
  });

  it.each([
    ['appl', 'AAPL'],
    [' msft ', 'MSFT'],
    ['averyverylongsymbol', 'AVERYVERYL'],
  ])('typed %s reads %s', (raw, symbol) => expect(typedSymbol(raw)).toBe(symbol));
});
