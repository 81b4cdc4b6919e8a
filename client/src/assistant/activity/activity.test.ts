import { describe, expect, it } from 'vitest';
import { liveItemOf } from './liveItems';
import { scrubProviderNames } from './scrub';

describe('provider names in activity texts', () => {
  it.each([
    ['Reading Unusual  Whales flow', 'Reading options-flow data flow'],
    ['Quiver Quant and quiverquant', 'congressional & insider data and congressional & insider data'],
    ['Asked Grok via OpenAI', 'Asked the AI model via the AI model'],
    ['Bars from polygon.io', 'Bars from market data'],
    ['Fmp ratios', 'fundamentals data ratios'],
    ['massively wide', 'massively wide'],
    ['DefiLlama TVL', 'on-chain data TVL'],
  ])('%s', (text, scrubbed) => {
    expect(scrubProviderNames(text)).toBe(scrubbed);
  });

  it('treats a missing text as empty', () => {
    expect(scrubProviderNames(undefined)).toBe('');
  });
});

describe('live activity items', () => {
  const now = Date.UTC(2026, 0, 2, 3, 4, 5);
  it('builds the item of a completed step', () => {
    expect(liveItemOf({ tool: 'get_insider_trades', displayName: 'Insiders from OpenInsider', status: 'completed', args: { tickers: ['nvda'] }, toolCallId: 'c7' }, now)).toEqual({
      id: 'live:c7',
      source: 'chat',
      kind: 'reading',
      category: 'INSIDERS',
      icon: 'user-check',
      ticker: 'NVDA',
      verb: 'Insiders from insider-filing data',
      status: 'done',
      occurredAt: '2026-01-02T03:04:05.000Z',
      seen: true,
      toolCallId: 'c7',
    });
  });

  it('keys a step without call id by its tool and says what it does without a display name', () => {
    const item = liveItemOf({ tool: 'get_news', status: 'running' }, now);
    expect([item?.id, item?.verb, item?.status, item?.ticker]).toEqual(['live:get_news', 'Analyzing market data', 'running', undefined]);
  });
});
