import { describe, expect, it } from 'vitest';
import { apiPath, PathSegmentError, withQuery } from './apiPath';

describe('apiPath', () => {
  it.each([
    [['watchlists', 'abc', 'items'], '/watchlists/abc/items'],
    [['stocks', 'BRK.B', 'earnings'], '/stocks/BRK.B/earnings'],
    [['forex', 'EUR/USD'], '/forex/EUR%2FUSD'],
    [['notes', '../admin'], '/notes/..%2Fadmin'],
    [['notes', 'a?b=1#c'], '/notes/a%3Fb%3D1%23c'],
    [['notes', 'a b%20c'], '/notes/a%20b%2520c'],
    [['alerts', 42], '/alerts/42'],
    [['memo', 'ñandú'], '/memo/%C3%B1and%C3%BA'],
    [['x', '...'], '/x/...'],
  ] as const)('%j → %s', (segments, expected) => {
    expect(apiPath(...segments)).toBe(expected);
  });

  it.each([
    [['watchlists', '']],
    [['watchlists', '.']],
    [['watchlists', '..', 'items']],
    [['alerts', NaN]],
    [['alerts', Infinity]],
    [['alerts', undefined as unknown as string]],
    [['alerts', null as unknown as string]],
    [[]],
  ])('refuses %j', (segments) => {
    expect(() => apiPath(...segments)).toThrow(PathSegmentError);
  });
});

describe('withQuery', () => {
  it.each([
    ['/news', { tickers: 'AAPL', limit: 5 }, '/news?tickers=AAPL&limit=5'],
    ['/assets/search', { q: 'S&P 500 + more', type: undefined }, '/assets/search?q=S%26P%20500%20%2B%20more'],
    ['/x', { a: null, b: NaN, c: '' }, '/x'],
    ['/x?a=1', { b: true }, '/x?a=1&b=true'],
    ['/x', [['sym bol', 'EUR/USD']], '/x?sym%20bol=EUR%2FUSD'],
    [
      '/movers/premarket',
      [['direction', 'up'], ['limit', 30], ['exchange', ''], ['sector', undefined], ['q', 'a&b']],
      '/movers/premarket?direction=up&limit=30&q=a%26b',
    ],
  ] as const)('%s with %j → %s', (path, params, expected) => {
    expect(withQuery(path, params)).toBe(expected);
  });
});
