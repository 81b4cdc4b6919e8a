import { describe, expect, it } from 'vitest';
import { analysisModelText, analysisPrompt, KINDS_BY_CLASS, sectionKinds } from './analyses';
import { emptyEntry, type AssetEntry } from './entry';
import { onScreenBlock } from './onScreen';

const FETCHED = Date.parse('2026-12-15T15:00:00.000Z');

function entry(parts: Partial<AssetEntry>): AssetEntry {
  return { ...emptyEntry(FETCHED), ...parts };
}

const quote = { symbol: 'AAPL', price: 209.95, change: 2.57, changePercent: 1.2395, volume: 10_237_675, timestamp: FETCHED, week52High: 236.684, week52Low: 162.066 };

describe('on-screen block', () => {
  it('lists every known value with its header and closing line', () => {
    const block = onScreenBlock(
      'AAPL',
      'STOCK',
      entry({
        quote,
        technical: {
          rsi: { value: 49.76, interpretation: 'neutral' },
          sma: { sma20: 212, sma50: 211, sma200: 202 },
          macd: { value: -1.1486, signal: -1.3215, histogram: 0.1728, interpretation: 'recovering' },
          bbands: { lower: 199.5875, middle: 210.1078, upper: 220.6281, position: 'lower_half' },
        },
        fundamentals: { keyStats: { marketCap: 3_136_427_873_230, peRatio: 32.46, dividendYield: 0.45 } },
      }),
      FETCHED + 42_400,
    );
    expect(block.split('\n')).toEqual([
      "[ON_SCREEN STATE for AAPL (STOCK) — verified live data from the user's terminal, fetched 2026-12-15T15:00:00.000Z (42s ago)]",
      '- Price: $209.95 (+1.24%), vol 10.24M',
      '- 52W range: 162.07 – 236.68',
      '- RSI(14): 49.8 (neutral)',
      '- SMAs: 20=212.00, 50=211.00, 200=202.00 (aligned up)',
      '- MACD(12,26,9): -1.1486 / Signal -1.3215 / Histogram +0.1728 (recovering)',
      '- Bollinger(20): Lower 199.59, Middle 210.11, Upper 220.63 (within bands)',
      // The yield is a percent already: 0.45 means 0.45 %, never 45 %.
      '- Fundamentals: MCap 3.14T, P/E 32.5, Yield 0.45%',
      'The user is looking at the values above right now. Any numeric claim you make about price, RSI, SMAs, MACD or Bollinger Bands MUST match these values. Do not contradict on-screen state. If a tool returns conflicting data, surface the conflict explicitly.',
    ]);
  });

  it.each([
    ['no entry', null],
    ['an entry without quote', entry({ technical: { rsi: { value: 50 } } })],
    ['a quote with price 0 and nothing else', entry({ quote: { ...quote, price: 0, week52High: 0, week52Low: 0 } })],
  ])('is empty with %s', (_name, value) => {
    expect(onScreenBlock('AAPL', 'STOCK', value, FETCHED)).toBe('');
  });

  it('leaves fundamentals out for other classes and marks a falling stack', () => {
    const block = onScreenBlock(
      'BTC-USD',
      'CRYPTO',
      entry({ quote: { ...quote, volume: 0, week52High: undefined, week52Low: undefined }, technical: { sma: { sma20: 1, sma50: 2, sma200: 3 } }, fundamentals: { keyStats: { marketCap: 5 } } }),
      FETCHED,
    );
    expect(block).toContain('- Price: $209.95 (+1.24%)\n');
    expect(block).toContain('- SMAs: 20=1.00, 50=2.00, 200=3.00 (aligned down)');
    expect(block).not.toContain('Fundamentals');
  });
});

describe('analysis prompts', () => {
  it('starts with the context line and fixes the class of single-class kinds', () => {
    const prompt = analysisPrompt('fundamentals', 'BTC-USD', 'CRYPTO');
    expect(prompt.split('\n').slice(0, 4)).toEqual(['[Context: BTC-USD (STOCK)]', '', 'Analyze the fundamentals of BTC-USD.', 'Cover these areas:']);
    expect(prompt).toContain('1. **Growth**');
    expect(analysisPrompt('trading-setup', 'AAPL', 'STOCK')).toContain('Structure the setup as follows:');
    expect(analysisPrompt('no-such-kind', 'AAPL', 'STOCK')).toBe(analysisPrompt('overview', 'AAPL', 'STOCK'));
  });

  it('puts the on-screen block first, then a blank line', () => {
    expect(analysisModelText('[BLOCK]', 'Q')).toBe('[BLOCK]\n\nQ');
    expect(analysisModelText('', 'Q')).toBe('Q');
  });

  it('offers the kinds of each class and the section lists', () => {
    expect(KINDS_BY_CLASS.FOREX).toEqual(['overview', 'technical', 'market-structure', 'forex-macro', 'trading-setup', 'risk', 'performance']);
    expect(sectionKinds('technical')).toEqual(['technical', 'trading-setup', 'risk', 'overview']);
    expect(sectionKinds('order-flow')).toEqual(['order-flow', 'overview']);
  });
});
