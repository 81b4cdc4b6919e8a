import { describe, expect, it } from 'vitest';
import { cleanFilters, DEFAULT_NEWS_FILTERS, filterActive, newsFeedPath, readNews, timelineBars } from './newsLogic';

describe('stored news filters', () => {
  it.each([
    ['nothing', null, DEFAULT_NEWS_FILTERS],
    ['an unknown sentiment', { sentiment: 'great' }, DEFAULT_NEWS_FILTERS],
    ['tiers out of range and unsorted', { sourceTiers: [3, 1, 4, '2', 1] }, { ...DEFAULT_NEWS_FILTERS, sourceTiers: [1, 3] }],
    ['non-text sectors', { sectors: ['Energy', 7, '', null, 'Energy'] }, { ...DEFAULT_NEWS_FILTERS, sectors: ['Energy'] }],
    ['a truthy watchlist flag', { watchlistOnly: 'yes' }, DEFAULT_NEWS_FILTERS],
    ['a full set', { watchlistOnly: true, sentiment: 'bearish', sourceTiers: [2], sectors: ['Utilities'] }, { watchlistOnly: true, sentiment: 'bearish', sourceTiers: [2], sectors: ['Utilities'] }],
  ])('cleans %s', (_name, stored, expected) => {
    expect(cleanFilters(stored)).toEqual(expected);
  });

  it('is active with any filter set', () => {
    expect(filterActive(DEFAULT_NEWS_FILTERS)).toBe(false);
    expect(filterActive({ ...DEFAULT_NEWS_FILTERS, sectors: ['Energy'] })).toBe(true);
  });
});

describe('filtered feed request', () => {
  const f = DEFAULT_NEWS_FILTERS;
  it.each([
    ['bearish and tier 1', { ...f, sentiment: 'bearish' as const, sourceTiers: [1 as const] }, [], '/news/feed?sentimentMax=-0.3001&sourceTier=1&limit=50'],
    ['bullish', { ...f, sentiment: 'bullish' as const }, [], '/news/feed?sentimentMin=0.3001&limit=50'],
    ['neutral', { ...f, sentiment: 'neutral' as const }, [], '/news/feed?sentimentMin=-0.3&sentimentMax=0.3&limit=50'],
    ['watchlist and sectors', { ...f, watchlistOnly: true, sectors: ['Health Care', 'Real Estate'] }, ['AAPL', 'BRK.B'], '/news/feed?symbols=AAPL%2CBRK.B&sectors=Health%20Care%2CReal%20Estate&limit=50'],
    ['an empty watchlist', { ...f, watchlistOnly: true }, [], null],
  ])('%s', (_name, filters, symbols, path) => {
    expect(newsFeedPath(filters, symbols)).toBe(path);
  });
});

describe('news items', () => {
  it('takes the band, else the score, else the insights', () => {
    const bands = readNews([
      { id: 1, headline: '<b>x</b>', sentiment_band: 'positive', sentiment_score: -0.9 },
      { sentiment_score: 0.3001 },
      { sentiment_score: '-0.3' },
      { sentiment_score: -0.31 },
      { insights: [{ sentiment: 'negative' }, { sentiment: 'negative' }, { sentiment: 'positive' }] },
      { insights: [] },
      {},
      'junk',
    ]).map((n) => n.band);
    expect(bands).toEqual(['bullish', 'bullish', 'neutral', 'bearish', 'bearish', 'neutral', null]);
    expect(readNews([{ id: 7, headline: '<b>x</b>', source_tier: '2', symbols: ['AAPL', 3, ''] }])[0]).toMatchObject({ id: '7', headline: '<b>x</b>', tier: 2, symbols: ['AAPL'] });
  });

  it('draws bullish bars up, bearish down, neutral across the middle and empty days as a tick', () => {
    const bars = timelineBars([
      { date: 'a', count: 3, avgSentiment: 0.5 },
      { date: 'b', count: 3, avgSentiment: -1 },
      { date: 'c', count: 3, avgSentiment: 0.05 },
      { date: 'd', count: 0, avgSentiment: 0 },
    ]);
    expect(bars.map((b) => [b.tone, b.y, b.height])).toEqual([
      ['bullish', 9, 7],
      ['bearish', 16, 14],
      ['neutral', 15, 2],
      ['empty', 15.5, 1],
    ]);
    expect(bars[1].x - bars[0].x).toBe(23);
    expect(bars[0].width).toBe(20);
  });
});
