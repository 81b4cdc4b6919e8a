import { describe, expect, it } from 'vitest';
import { OPTIONS_BY_SET, isRecommended, type AnalysisOption } from './options';
import { menuPodOf, podOf } from './pods';
import { ANSWER_LAYOUT, NO_ROWS, ROLE_PREAMBLE, VERDICT_LINE, buildPrompt, darkPoolRow, flowRow, oiRow, promptCount, promptMoney, type WidgetData } from './prompt';

const option = (id: string): AnalysisOption => Object.values(OPTIONS_BY_SET).flat().find((o) => o.id === id)!;

describe('which widgets carry the AI menu', () => {
  it.each([
    ['indices', 'Equity Structure Pod'],
    ['watchlist', 'Company Fundamentals Pod'],
    ['short-volume', 'Flow Pod'],
    ['unusual-options', 'Options Flow Pod'],
    ['oi-change', 'Options Flow Pod'],
    ['dark-pool-prints', 'Dark Pool Pod'],
    ['quick-compare', 'Quick Compare Pod'],
    ['morning-brief-inline', 'Morning Brief Pod'],
    ['tv-widgets', 'Heatmap Pod'],
    // In a pod with analyses, yet without the menu.
    ['market-breadth', null],
    ['treasury-yields', null],
    ['ipo-calendar', null],
    ['commodities-forex', null],
    ['energy-panel', null],
    // No pod at all.
    ['market-tide', null],
    ['global-markets', null],
    ['pin:abc', null],
  ])('%s → %s', (widgetId, podName) => {
    expect(menuPodOf(widgetId)?.name.en ?? null).toBe(podName);
  });

  it('keeps the pod of an excluded widget for its analyses', () => {
    expect(podOf('market-breadth')?.set).toBe('equityStructure');
  });

  it('offers three or four analyses per set, the first recommended, each with a routing hint', () => {
    for (const [set, options] of Object.entries(OPTIONS_BY_SET)) {
      expect(options.length, set).toBeGreaterThanOrEqual(3);
      expect(options.length, set).toBeLessThanOrEqual(4);
      expect(options.map(isRecommended)).toEqual(options.map((_, i) => i === 0));
      for (const o of options) expect(o.routingHint && o.task && o.label.es && o.description.es, o.id).toBeTruthy();
    }
  });

  it('keeps every flow-desk analysis on the rows given', () => {
    for (const set of ['optionsFlow', 'openInterest', 'darkPool'] as const) {
      for (const o of OPTIONS_BY_SET[set]) {
        expect(o.task, o.id).toMatch(/use only those rows/);
        expect(o.task, o.id).toMatch(/If no rows are loaded, say so and stop/);
        expect(o.task, o.id).toMatch(/portfolio holdings/);
      }
    }
  });
});

describe('row lines', () => {
  it.each([
    [1_234_567, '$1.23M'],
    [1_000_000, '$1.00M'],
    [999_999, '$1000.0K'],
    [12_345, '$12.3K'],
    [1_000, '$1.0K'],
    [999.6, '$1000'],
    [42.4, '$42'],
    [-2_500_000, '-$2.50M'],
    [null, 'n/a'],
    [Number.NaN, 'n/a'],
  ])('money %s → %s', (value, text) => {
    expect(promptMoney(value)).toBe(text);
  });

  it.each([
    [950, '950'],
    [1_000, '1.0K'],
    [25_430, '25.4K'],
    [-1_500, '-1.5K'],
    [undefined, 'n/a'],
  ])('count %s → %s', (value, text) => {
    expect(promptCount(value)).toBe(text);
  });

  it.each([
    [
      flowRow({ ticker: 'NVDA', side: 'call', strike: 150, expiry: '2026-12-18', premium: 2_450_000, size: 1200, tags: ['sweep', 'multi'] }),
      'NVDA | call | strike 150 | exp 2026-12-18 | premium $2.45M | size 1.2K | SWEEP+MULTI',
    ],
    [flowRow({ ticker: 'AMD', side: 'unknown', strike: null, expiry: null, premium: null, size: 80, tags: [] }), 'AMD | n/a | strike n/a | exp n/a | premium n/a | size 80 | STD'],
    [
      oiRow({ ticker: 'TSLA', side: 'put', strike: 200, expiry: '2027-01-15', oiChange: 15_200, oiGrowthMultiple: 3.456, currentOi: 22_000 }),
      'TSLA | put | 200 | 2027-01-15 | OIΔ 15.2K contracts | OI growth 3.5× | current OI 22.0K',
    ],
    [oiRow({ ticker: null, side: null, strike: null, expiry: null, oiChange: null, oiGrowthMultiple: null, currentOi: 10 }), 'n/a | n/a | n/a | n/a | OIΔ n/a contracts | OI growth n/a | current OI 10'],
    [
      darkPoolRow({ ticker: 'AAPL', size: 250_000, price: 189.5, value: 47_375_000, venue: 'FINRA ADF', executedAt: '14:32:05' }),
      'AAPL | size 250.0K sh | price 189.50 | value $47.38M | venue FINRA ADF | at 14:32:05',
    ],
    [darkPoolRow({ ticker: 'SPY', size: 500, price: null, value: 900, venue: ' ', executedAt: null }), 'SPY | size 500 sh | price n/a | value $900 | venue n/a | at n/a'],
  ])('%s', (line, text) => {
    expect(line).toBe(text);
  });
});

describe('the prompt', () => {
  const tail = (extra: string[] = []) => [ROLE_PREAMBLE, '', expect.any(String), '', ...ANSWER_LAYOUT, ...extra];

  it('names the widget, gives the task between blank lines and asks for the fixed layout', () => {
    const lines = buildPrompt(option('internals-read'), 'indices', 'Indices & VIX', null).split('\n');
    expect(lines).toEqual(['[Widget Context: Indices & VIX | indices]', ...tail()]);
    expect(lines[3]).toBe('Assess equity market internals and whether the move is healthy or narrow.');
    expect(lines.at(-1)).toBe('Use educational tone, no buy/sell imperatives.');
  });

  it('carries the rows shown, numbered, under the block name', () => {
    const data: WidgetData = {
      kind: 'darkPool',
      rows: [
        { ticker: 'AAPL', size: 1000, price: 190, value: 190_000, venue: 'X', executedAt: '10:00' },
        { ticker: 'MSFT', size: 10, price: 400, value: 4_000, venue: null, executedAt: null },
      ],
    };
    const lines = buildPrompt(option('dp-standout-prints'), 'dark-pool-prints', 'Dark Pool Prints', data).split('\n');
    expect(lines.slice(0, 5)).toEqual([
      '[Widget Context: Dark Pool Prints | dark-pool-prints]',
      'Widget data (the rows currently shown):',
      '[Dark-pool prints]',
      '1. AAPL | size 1.0K sh | price 190.00 | value $190.0K | venue X | at 10:00',
      '2. MSFT | size 10 sh | price 400.00 | value $4.0K | venue n/a | at n/a',
    ]);
    expect(lines.slice(5)).toEqual(tail());
  });

  it.each<[string, string, string, WidgetData | null]>([
    ['uoa-standout-trades', 'unusual-options', 'Unusual options flow alerts', null],
    ['uoa-standout-trades', 'unusual-options', 'Unusual options flow alerts', { kind: 'flow', rows: [] }],
    // Rows of another feed never stand in for this widget's.
    ['oi-squeeze-risk', 'oi-change', 'Open-interest movers', { kind: 'darkPool', rows: [{ ticker: 'A', size: 1, price: 1, value: 1, venue: 'v', executedAt: 't' }] }],
  ])('%s on %s without rows says so and insists on the verdict line', (id, widgetId, block, data) => {
    const lines = buildPrompt(option(id), widgetId, 'W', data).split('\n');
    expect(lines.slice(1, 4)).toEqual(['Widget data (the rows currently shown):', `[${block}]`, NO_ROWS]);
    expect(lines.at(-1)).toBe(VERDICT_LINE);
  });

  it.each<[WidgetData | null, string[]]>([
    [{ kind: 'compare', state: { symbols: [], mode: 'relative', window: '1M' } }, ['- symbols: none', '- mode: relative', '- window: 1M']],
    [
      { kind: 'compare', state: { symbols: [{ symbol: 'AAPL', assetType: 'STOCK' }, { symbol: 'BTC', assetType: 'CRYPTO' }], mode: 'absolute', window: '3M' } },
      ['- symbols: AAPL (STOCK), BTC (CRYPTO)', '- mode: absolute', '- window: 3M'],
    ],
    [null, ['- symbols: none', '- mode: n/a', '- window: n/a']],
  ])('Quick Compare state %j', (data, stateLines) => {
    const lines = buildPrompt(option('compare-vol-correlation'), 'quick-compare', 'Quick Compare', data).split('\n');
    expect(lines.slice(1, 6)).toEqual([
      'Quick Compare state:',
      ...stateLines,
      'Hard rule: scope the analysis to Quick Compare symbols/state. Never switch to portfolio holdings unless explicitly provided in this context.',
    ]);
    expect(lines.slice(6)).toEqual(tail());
  });
});
