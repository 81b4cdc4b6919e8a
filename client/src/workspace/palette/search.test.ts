import { describe, expect, it } from 'vitest';
import { matchScore, searchPalette } from './search';

const brief = (query: string, language: 'en' | 'es' = 'en') =>
  searchPalette(query, language).map((r) => [r.label, r.score] as const);

describe('matchScore', () => {
  it.each([
    ['dash', 'DASH', 1000],
    ['cal', 'CALENDAR', 495],
    ['dar', 'CALENDAR', 200 - 5 - 5],
    ['zz', 'CALENDAR', 0],
    ['', 'anything', 1],
  ])('%s in %s scores %d', (query, text, score) => {
    expect(matchScore(query, text)).toBe(score);
  });
});

describe('palette search', () => {
  it('opens a section for a symbol and a section word, and nothing else', () => {
    const results = searchPalette('aapl fa', 'en');
    expect(results).toHaveLength(1);
    expect(results[0]).toMatchObject({
      kind: 'asset',
      label: 'AAPL — fundamentals',
      hint: 'Focus fundamentals',
      score: 1000,
      action: { type: 'open-asset', symbol: 'AAPL', section: 'fundamentals' },
    });
  });

  it('lists the twelve section shortcuts under a lone symbol, through the alias table', () => {
    const results = brief('btc');
    expect(results[0]).toEqual(['Open BTC-USD', 1000]);
    expect(results.slice(1).map(([, score]) => score)).toEqual([99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88]);
    expect(results[1][0]).toBe('BTC-USD FA');
    expect(results.some(([label]) => label.includes('Overview') || label.endsWith(' GO'))).toBe(false);
  });

  it('keeps the asset first when a global command scores the same', () => {
    expect(brief('dash').slice(0, 2)).toEqual([
      ['Open DASH', 1000],
      ['Open Dashboard', 1000],
    ]);
  });

  it.each([
    ['cal', 'Economic Calendar', 495],
    // Two words that read as a symbol match the global commands on the first word alone.
    ['economic cal', 'Economic Calendar', (500 - 9) / 2],
    ['health', 'System Status', 1000],
  ])('%s reaches %s', (query, label, score) => {
    expect(brief(query)).toContainEqual([label, score]);
  });

  it('starts with every global command and then every chat command when empty', () => {
    const results = searchPalette('   ', 'en');
    expect(results.filter((r) => r.kind === 'global')).toHaveLength(13);
    expect(results.slice(0, 13).every((r) => r.score === 100)).toBe(true);
    expect(results.slice(13).map((r) => r.label)).toEqual([
      '/sec <SYMBOL>',
      '/insiders <SYMBOL>',
      '/congress <SYMBOL>',
      '/compare <A> <B> [<C>...]',
      '/fa <SYMBOL>',
      '/earnings <SYMBOL>',
      '/macro',
      '/template <analyst|trader|pm>',
    ]);
    expect(results.find((r) => r.label === '/fa <SYMBOL>')!.action.type).toBe('none');
    expect(results.find((r) => r.label === '/macro')!.action.type).toBe('ask');
  });

  it('shows the commands in Spanish for a Spanish interface', () => {
    expect(brief('dash', 'es')[1]).toEqual(['Abrir tablero', 1000]);
    expect(searchPalette('/compare NVDA', 'es')[0].hint).toBe('Necesita 2 argumentos — Comparación de activos lado a lado');
  });

  it('treats four words as a command search, not a symbol', () => {
    expect(searchPalette('open the status page', 'en')).toEqual([]);
  });
});

describe('slash commands', () => {
  it.each([
    ['/compare NVDA', '/compare <A> <B> [<C>...]', 'Needs 2 arguments — Side-by-side asset comparison', { type: 'none' }],
    ['/fa', '/fa <SYMBOL>', 'Needs 1 argument — Buffett-style fundamentals', { type: 'none' }],
    [
      '/compare nvda amd spx',
      '/compare NVDA AMD ^GSPC',
      'Side-by-side asset comparison',
      {
        type: 'ask',
        routingHint: 'comparison',
        text: 'Compare NVDA vs AMD vs ^GSPC side by side. Cover valuation (P/E, EV/EBITDA), growth, margins, and recent price action.',
      },
    ],
    [
      '/fa aapl',
      '/fa AAPL',
      'Buffett-style fundamentals',
      {
        type: 'ask',
        routingHint: 'fundamentals_investor',
        text: 'Run a Buffett-style fundamental analysis on AAPL. Cover moat, ROIC, free cash flow, and intrinsic value.',
      },
    ],
    ['/heatmap ibex', '/heatmap ibex35', 'Sector heatmap', { type: 'focus-widget', widget: 'sector-heatmap', market: 'ibex35' }],
    ['/heatmap', '/heatmap sp500', 'Sector heatmap', { type: 'focus-widget', widget: 'sector-heatmap', market: 'sp500' }],
    ['/ws +', '/ws +', 'Create new workspace', { type: 'create-workspace' }],
    ['/ws Crypto trader', '/ws Crypto trader', 'Switch workspace', { type: 'switch-workspace', name: 'Crypto trader' }],
    ['/ws', '/ws <name|+>', 'Switch workspace (or + to create)', { type: 'none' }],
    ['/forget all', '/forget all', 'Delete every fact (confirm modal)', { type: 'forget-memory', all: true }],
    ['/forget tsla', '/forget TSLA', 'Delete facts about this symbol (confirm modal)', { type: 'forget-memory', symbol: 'TSLA' }],
    ['/short gme', '/short GME', 'FINRA short-volume → GME', { type: 'focus-widget', widget: 'short-volume', symbol: 'GME' }],
    ['/insider', '/insider <SYMBOL>', 'Switch insider activity widget to symbol', { type: 'none' }],
    ['/history "Nancy Pelosi"', '/history Nancy Pelosi', 'Open insider drilldown panel', { type: 'insider-history', name: 'Nancy Pelosi' }],
    ['/template trader', '/template trader', 'Switch chat persona to trader', { type: 'persona', persona: 'trader' }],
  ])('%s', (query, label, hint, action) => {
    const results = searchPalette(query, 'en');
    expect(results).toHaveLength(1);
    expect(results[0]).toMatchObject({ label, hint, action });
  });

  it.each(['/heatmap mars', '/history x', '/onchain now', '/forget two words', '/nothing'])('%s gives nothing', (query) => {
    expect(searchPalette(query, 'en')).toEqual([]);
  });

  it('offers the chat commands a partial trigger starts, in table order from 400 down', () => {
    expect(brief('/c')).toEqual([
      ['/congress <SYMBOL>', 400],
      ['/compare <A> <B> [<C>...]', 399],
    ]);
    const macro = searchPalette('/ma', 'en')[0];
    expect(macro.action).toMatchObject({ type: 'ask', routingHint: 'macro_fomc' });
  });
});
