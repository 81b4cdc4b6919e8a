// The news widget's rules: the stored filters and their cleaning, the filtered request, an item's
// sentiment band, and the timeline's bar geometry.
import { withQuery } from '../../ui';
import { isRecord, num } from '../dashboard/overview';

export type Sentiment = 'all' | 'bullish' | 'bearish' | 'neutral';
export type Tier = 1 | 2 | 3;

export interface NewsFilters {
  watchlistOnly: boolean;
  sentiment: Sentiment;
  sourceTiers: Tier[];
  sectors: string[];
}

export const DEFAULT_NEWS_FILTERS: NewsFilters = { watchlistOnly: false, sentiment: 'all', sourceTiers: [], sectors: [] };

export const GICS_SECTORS = [
  'Technology',
  'Health Care',
  'Financials',
  'Consumer Discretionary',
  'Consumer Staples',
  'Communication Services',
  'Industrials',
  'Energy',
  'Utilities',
  'Materials',
  'Real Estate',
] as const;

const SENTIMENTS: readonly Sentiment[] = ['all', 'bullish', 'bearish', 'neutral'];

/** Stored filters with anything unknown replaced by its default; tiers unique and sorted. */
export function cleanFilters(stored: unknown): NewsFilters {
  const s = isRecord(stored) ? stored : {};
  const tiers = Array.isArray(s.sourceTiers) ? s.sourceTiers.filter((t): t is Tier => t === 1 || t === 2 || t === 3) : [];
  return {
    watchlistOnly: s.watchlistOnly === true,
    sentiment: SENTIMENTS.includes(s.sentiment as Sentiment) ? (s.sentiment as Sentiment) : 'all',
    sourceTiers: [...new Set(tiers)].sort(),
    sectors: Array.isArray(s.sectors) ? [...new Set(s.sectors.filter((x): x is string => typeof x === 'string' && x.trim() !== ''))] : [],
  };
}

export const filterActive = (f: NewsFilters): boolean => f.watchlistOnly || f.sentiment !== 'all' || f.sourceTiers.length > 0 || f.sectors.length > 0;

export const FILTERED_LIMIT = 50;
export const UNFILTERED_LIMIT = 12;

const BOUNDS: Record<Exclude<Sentiment, 'all'>, { sentimentMin?: number; sentimentMax?: number }> = {
  bullish: { sentimentMin: 0.3001 },
  bearish: { sentimentMax: -0.3001 },
  neutral: { sentimentMin: -0.3, sentimentMax: 0.3 },
};

/** The filtered feed's path, or null when watchlist-only has no symbols to ask about. */
export function newsFeedPath(f: NewsFilters, watchlistSymbols: string[]): string | null {
  if (f.watchlistOnly && watchlistSymbols.length === 0) return null;
  const bounds = f.sentiment === 'all' ? {} : BOUNDS[f.sentiment];
  return withQuery('/news/feed', [
    ['symbols', f.watchlistOnly ? watchlistSymbols.join(',') : undefined],
    ['sentimentMin', bounds.sentimentMin],
    ['sentimentMax', bounds.sentimentMax],
    ['sourceTier', f.sourceTiers.join(',')],
    ['sectors', f.sectors.join(',')],
    ['limit', FILTERED_LIMIT],
  ]);
}

export type Band = 'bullish' | 'bearish' | 'neutral';

export interface NewsItem {
  id: string;
  headline: string;
  source: string;
  tier: Tier | null;
  createdAt: string | null;
  url: string | null;
  symbols: string[];
  band: Band | null;
}

function bandOf(item: Record<string, unknown>): Band | null {
  const band = typeof item.sentiment_band === 'string' ? item.sentiment_band.toLowerCase() : '';
  if (band === 'bullish' || band === 'positive') return 'bullish';
  if (band === 'bearish' || band === 'negative') return 'bearish';
  if (band === 'neutral') return 'neutral';
  const score = num(item.sentiment_score);
  if (score !== null) return score > 0.3 ? 'bullish' : score < -0.3 ? 'bearish' : 'neutral';
  if (Array.isArray(item.insights)) {
    const list = item.insights.filter(isRecord);
    const pos = list.filter((i) => i.sentiment === 'positive').length;
    const neg = list.filter((i) => i.sentiment === 'negative').length;
    return pos > neg ? 'bullish' : neg > pos ? 'bearish' : 'neutral';
  }
  return null;
}

export function readNews(list: unknown): NewsItem[] {
  if (!Array.isArray(list)) return [];
  return list.filter(isRecord).map((item, n) => {
    const tier = num(item.source_tier);
    return {
      id: typeof item.id === 'string' || typeof item.id === 'number' ? String(item.id) : `item-${n}`,
      headline: typeof item.headline === 'string' ? item.headline : '',
      source: typeof item.source === 'string' ? item.source : '',
      tier: tier === 1 || tier === 2 || tier === 3 ? tier : null,
      createdAt: typeof item.created_at === 'string' ? item.created_at : null,
      url: typeof item.url === 'string' ? item.url : null,
      symbols: Array.isArray(item.symbols) ? item.symbols.filter((s): s is string => typeof s === 'string' && s.trim() !== '') : [],
      band: bandOf(item),
    };
  });
}

export interface TimelineDay {
  date: string;
  count: number;
  avgSentiment: number;
}

export function readTimeline(body: unknown): TimelineDay[] {
  const list = isRecord(body) && Array.isArray(body.timeline) ? body.timeline : [];
  return list
    .filter(isRecord)
    .filter((d) => typeof d.date === 'string')
    .map((d) => ({ date: d.date as string, count: Math.max(0, num(d.count) ?? 0), avgSentiment: Math.max(-1, Math.min(1, num(d.avgSentiment) ?? 0)) }));
}

export interface TimelineBar {
  x: number;
  y: number;
  width: number;
  height: number;
  tone: Band | 'empty';
}

/** Bars in a 100 × 32 box: bullish days rise from the middle line, bearish hang below, neutral sit across it. */
export function timelineBars(days: TimelineDay[]): TimelineBar[] {
  const slot = days.length ? 92 / days.length : 0;
  const width = Math.max(1, slot - 3);
  return days.map((d, i) => {
    const x = 4 + i * slot;
    if (d.count === 0) return { x, y: 15.5, width, height: 1, tone: 'empty' };
    const height = Math.max(2, Math.min(1, Math.abs(d.avgSentiment)) * 14);
    if (d.avgSentiment > 0.3) return { x, y: 16 - height, width, height, tone: 'bullish' };
    if (d.avgSentiment < -0.3) return { x, y: 16, width, height, tone: 'bearish' };
    return { x, y: 16 - height / 2, width, height, tone: 'neutral' };
  });
}
