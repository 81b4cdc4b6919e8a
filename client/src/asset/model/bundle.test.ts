import { describe, expect, it } from 'vitest';
import { bundlePath, readBundle } from './bundle';

describe('options bundle reader', () => {
  it('normalises every part from either field name', () => {
    const bundle = readBundle('AAPL', {
      symbol: 'AAPL',
      flow: {
        available: true,
        data: [
          { type: 'C', strike: '210', expiration: '2027-02-05', premium: 1000, volume: 3, has_floor: true, alert_rule: 'R', executed_at: 't1' },
          { option_type: 'put', strike: 200, expiry: '2027-01-01', total_premium: 5, total_size: 2, has_sweep: true, rule_name: 'S', created_at: 't2' },
          { type: 'straddle' },
        ],
      },
      optionsVolume: { available: true, data: { total_call_volume: 1000, total_put_volume: 361, call_premium: 300, put_premium: 100, call_oi: 7, put_open_interest: 8, avg30_day_call_volume: 9 } },
      darkpool: { available: true, data: { data: [{ tape_time: 't', volume: '100', nbbo_price: 2.5, exchange: 'X' }, { executed_at: 'u', size: 1, price: 1, value: 99, venue: 'V' }] } },
      gex: {
        available: true,
        data: [
          { date: '2026-12-14', call_gamma: 5, put_gamma: -1 },
          { date: '2026-12-15', call_gamma: 10, put_gamma: -30, call_delta: 1, put_delta: -2 },
        ],
      },
      maxPain: { available: true, data: [{ expiry: '2027-01-02', max_pain: 1 }, { expiry: '2026-12-18', max_pain: 2, next_upper_strike: 3, next_lower_strike: 1, close: 2 }] },
      unused: { whatever: true },
    });
    expect(bundle.flow.data).toEqual([
      { side: 'call', strike: 210, expiry: '2027-02-05', premium: 1000, size: 3, tag: 'floor', rule: 'R', firedAt: 't1' },
      { side: 'put', strike: 200, expiry: '2027-01-01', premium: 5, size: 2, tag: 'sweep', rule: 'S', firedAt: 't2' },
      { side: 'unknown', strike: undefined, expiry: undefined, premium: undefined, size: undefined, tag: undefined, rule: undefined, firedAt: undefined },
    ]);
    expect(bundle.optionsVolume.data).toMatchObject({ callVolume: 1000, putVolume: 361, putCallRatio: 0.361, callPremiumShare: 0.75, callOpenInterest: 7, putOpenInterest: 8, avg30DayCallVolume: 9 });
    expect(bundle.darkpool.data).toEqual([
      { executedAt: 't', size: 100, price: 2.5, notional: 250, venue: 'X' },
      { executedAt: 'u', size: 1, price: 1, notional: 99, venue: 'V' },
    ]);
    // The latest row by date, whatever the order: 10 + (-30) is short gamma.
    expect(bundle.gex.data).toEqual({ callGamma: 10, putGamma: -30, netGamma: -20, callDelta: 1, putDelta: -2, regime: 'short' });
    expect(bundle.maxPain.data?.map((r) => r.expiry)).toEqual(['2026-12-18', '2027-01-02']);
  });

  it.each([
    ['refused without reason', { available: false }, 'internal_error'],
    ['refused with reason', { available: false, reason: 'rate_limited' }, 'rate_limited'],
    ['"true" as a text is not available', { available: 'true', data: [] }, 'internal_error'],
    ['not an object', 'broken', 'invalid_json'],
    ['missing', undefined, 'invalid_json'],
    ['data that is no list', { available: true, data: 42 }, 'invalid_json'],
  ])('a gamma part %s is unavailable', (_name, gex, reason) => {
    const bundle = readBundle('AAPL', { gex, flow: { available: true, data: [] } });
    expect(bundle.gex).toEqual({ available: false, data: null, reason });
    expect(bundle.flow.available).toBe(true);
  });

  it('no put/call ratio without call volume; long gamma at 0', () => {
    const bundle = readBundle('X', {
      optionsVolume: { available: true, data: { call_volume: 0, put_volume: 5 } },
      gex: { available: true, data: [{ date: 'd', call_gamma: 1, put_gamma: -1 }] },
    });
    expect(bundle.optionsVolume.data?.putCallRatio).toBeUndefined();
    expect(bundle.gex.data?.regime).toBe('long');
  });

  it.each([
    [' brk.b ', 25, '/uw/ticker/BRK.B/bundle?limit=25'],
    ['A/B?x', 0, '/uw/ticker/A%2FB%3FX/bundle?limit=1'],
    ['AAPL', 500, '/uw/ticker/AAPL/bundle?limit=100'],
    ['AAPL', 7.9, '/uw/ticker/AAPL/bundle?limit=7'],
    ['AAPL', Number.NaN, '/uw/ticker/AAPL/bundle?limit=25'],
  ])('path for %j and limit %d', (symbol, limit, path) => {
    expect(bundlePath(symbol, limit)).toBe(path);
  });
});
