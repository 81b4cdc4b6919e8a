import { describe, expect, it } from 'vitest';
import { readEnvelope, reasonKind } from './envelope';
import { REASON_SENTENCES } from './feedTexts';
import { formatGrowthMultiple, formatOiChange, formatPremium, formatSignedPremium, formatStrike } from './flowFormats';
import { parseOptionSymbol } from './optionSymbol';
import { peakSwing, readDarkPool, readFlowRows, readOiMovers, readTide, sortByPremium } from './rows';
import { tideSparkline } from './sparkline';

describe('feed envelope', () => {
  it.each([
    ['a plain list', { available: true, data: [{ a: 1 }, 'x', null, [1], { b: 2 }] }, { available: true, rows: [{ a: 1 }, { b: 2 }], reason: null }],
    ['a list inside data', { available: true, data: { data: [{ a: 1 }] } }, { available: true, rows: [{ a: 1 }], reason: null }],
    ['data that is no list', { available: true, data: 'rows' }, { available: true, rows: [], reason: null }],
    ['unavailable with a reason', { available: false, reason: 'budget_exhausted', data: [{ a: 1 }] }, { available: false, rows: [], reason: 'budget_exhausted' }],
    ['unavailable without reason', { available: false }, { available: false, rows: [], reason: 'internal_error' }],
    ['unavailable with an empty reason', { available: false, reason: '  ' }, { available: false, rows: [], reason: 'internal_error' }],
    ['available as text', { available: 'true', data: [] }, { available: false, rows: [], reason: 'invalid_json' }],
    ['no available field', { data: [] }, { available: false, rows: [], reason: 'invalid_json' }],
    ['a list body', [{ available: true }], { available: false, rows: [], reason: 'invalid_json' }],
    ['a text body', 'oops', { available: false, rows: [], reason: 'invalid_json' }],
    ['null', null, { available: false, rows: [], reason: 'invalid_json' }],
  ])('reads %s', (_name, body, expected) => {
    expect(readEnvelope(body)).toEqual(expected);
  });

  it.each([
    ['budget_exhausted', 'Options flow paused — daily data budget reached. Back shortly.'],
    ['disabled', 'Options flow is currently disabled.'],
    ['api_key_missing', 'Options flow data source not configured.'],
    ['timeout', 'Options flow temporarily unreachable. Retrying…'],
    ['network_error', 'Options flow temporarily unreachable. Retrying…'],
    ['invalid_json', 'Options flow data temporarily unavailable.'],
    ['internal_error', 'Options flow data temporarily unavailable.'],
    ['http_503', 'Options flow data temporarily unavailable.'],
    ['https_429', 'Options flow data temporarily unavailable.'],
    ['HTTP_503', 'Options flow data unavailable.'],
    ['http_5031', 'Options flow data unavailable.'],
    ['quota', 'Options flow data unavailable.'],
    ['', 'Options flow data unavailable.'],
  ])('reason %j reads %j', (reason, sentence) => {
    expect(REASON_SENTENCES.flow[reasonKind(reason)].en).toBe(sentence);
  });

  it('gives every feed its own subject', () => {
    expect(REASON_SENTENCES.openInterest[reasonKind('disabled')].en).toBe('OI movers are currently disabled.');
    expect(REASON_SENTENCES.darkPool[reasonKind('api_key_missing')].en).toBe('Dark-pool data source not configured.');
    expect(REASON_SENTENCES.tide[reasonKind(readEnvelope({ available: false }).reason)].en).toBe('Market tide data temporarily unavailable.');
  });
});

describe('option symbols', () => {
  it.each([
    ['AAPL250117C00150000', { root: 'AAPL', expiry: '2025-01-17', side: 'call', strike: 150 }],
    [' spy261218p00452500 ', { root: 'SPY', expiry: '2026-12-18', side: 'put', strike: 452.5 }],
    ['ABCDEFG250117C00400000', null],
    ['BRKB1270115C00400000', { root: 'BRKB1', expiry: '2027-01-15', side: 'call', strike: 400 }],
    ['X250117C00001000', { root: 'X', expiry: '2025-01-17', side: 'call', strike: 1 }],
    ['AAPL251317C00150000', null],
    ['AAPL250017C00150000', null],
    ['AAPL250132C00150000', null],
    ['AAPL250100C00150000', null],
    ['AAPL250117X00150000', null],
    ['AAPL250117C0015000', null],
    ['AAPL', null],
    [42, null],
  ])('%j', (raw, expected) => {
    expect(parseOptionSymbol(raw)).toEqual(expected);
  });
});

describe('flow rows', () => {
  it('reads either field name, numeric texts, and tags in their order', () => {
    const [row] = readFlowRows([
      { ticker: ' nvda ', option_type: 'C', strike: '120', expiration: '2026-01-16', premium: '1250000', volume: 300, has_multileg: true, has_sweep: true, alert_rule: 'RepeatedHits', executed_at: '2026-12-15T15:00:00Z' },
    ]);
    expect(row).toEqual({
      ticker: 'NVDA',
      side: 'call',
      strike: 120,
      expiry: '2026-01-16',
      premium: 1_250_000,
      size: 300,
      tags: ['sweep', 'multi'],
      tag: 'sweep',
      rule: 'RepeatedHits',
      firedAt: '2026-12-15T15:00:00Z',
    });
  });

  it('drops rows without a ticker and sorts by premium with missing ones last', () => {
    const rows = readFlowRows([
      { ticker: 'A', premium: 10 },
      { ticker: '' },
      { ticker: 'B', total_premium: 'NaN' },
      { ticker: 'C', total_premium: 30, type: 'weird' },
      { ticker: 'D', premium: '' },
      { strike: 5 },
    ]);
    expect(sortByPremium(rows).map((r) => [r.ticker, r.premium])).toEqual([['C', 30], ['A', 10], ['B', null], ['D', null]]);
    expect(rows.find((r) => r.ticker === 'C')?.side).toBe('unknown');
  });

  it('sorts tide points by time, keeps pairs without times in order, and finds the peak swing', () => {
    const tide = readTide([
      { timestamp: '2026-12-15T15:10:00Z', net_call_premium: '100', net_put_premium: 400 },
      { date: '2026-12-15T15:00:00Z', net_call_premium: 500, net_put_premium: 100 },
      { net_volume: 5 },
      { timestamp: 'later', net_call_premium: 1 },
    ]);
    expect(tide.points.map((p) => p.netFlow)).toEqual([400, -300, null]);
    expect(tide.latest?.timestamp).toBe('later');
    expect(peakSwing(tide.points)).toBe(400);
    expect(peakSwing([])).toBeNull();
  });

  it('values a dark-pool print from its premium or size times price', () => {
    expect(readDarkPool([{ ticker: 'spy', size: '100', price: 5, market_center: 'D' }, { size: 10, price: 2, premium: 99 }, { size: -1 }]).map((p) => [p.ticker, p.value, p.venue])).toEqual([
      ['SPY', 500, 'D'],
      [null, 99, null],
      [null, null, null],
    ]);
  });

  it('decodes open-interest movers from the option symbol', () => {
    expect(readOiMovers([{ option_symbol: 'TSLA261218P00250000', oi_diff_plain: '-12500', oi_change: 3.25, curr_oi: 9 }, { underlying_symbol: 'qqq', option_symbol: 'junk' }])).toEqual([
      { ticker: 'TSLA', side: 'put', strike: 250, expiry: '2026-12-18', oiChange: -12500, oiGrowthMultiple: 3.25, currentOi: 9 },
      { ticker: 'QQQ', side: null, strike: null, expiry: null, oiChange: null, oiGrowthMultiple: null, currentOi: null },
    ]);
  });
});

describe('flow number forms', () => {
  it.each([
    [formatPremium, 1_234_567_890, '$1.23B'],
    [formatPremium, 1_250_000, '$1.3M'],
    [formatPremium, 12_340, '$12.3K'],
    [formatPremium, 999.6, '$1000'],
    [formatPremium, -2_500_000, '-$2.5M'],
    [formatPremium, Number.NaN, '—'],
    [formatSignedPremium, 1_200_000, '+$1.2M'],
    [formatSignedPremium, -350_000, '−$350.0K'],
    [formatSignedPremium, 0, '+$0'],
    [formatStrike, 150, '$150'],
    [formatStrike, 152.5, '$152.50'],
    [formatOiChange, 1_250_000, '+1.25M'],
    [formatOiChange, -12_340, '−12.3K'],
    [formatOiChange, 850, '+850'],
    [formatGrowthMultiple, 1234, '999×+'],
    [formatGrowthMultiple, 1000, '999×+'],
    [formatGrowthMultiple, 12.6, '13×'],
    [formatGrowthMultiple, 10, '10×'],
    [formatGrowthMultiple, 3.25, '3.3×'],
    [formatGrowthMultiple, null, '—'],
  ] as const)('%o(%j) → %j', (format, value, text) => {
    expect(format(value)).toBe(text);
  });
});

describe('tide sparkline', () => {
  it('needs two finite values and centres on the zero line scaled by the largest swing', () => {
    expect(tideSparkline([5], 100, 40)).toBeNull();
    expect(tideSparkline([Number.NaN, 3], 100, 40)).toBeNull();
    const shape = tideSparkline([-10, 0, 10], 100, 40)!;
    expect(shape.zeroY).toBe(20);
    expect(shape.line).toBe('M0.00,40.00 L50.00,20.00 L100.00,0.00');
    // Tiny values are not blown up to the full height.
    expect(tideSparkline([0.1, 0.2], 100, 40)!.line).toBe('M0.00,18.00 L100.00,16.00');
  });
});
