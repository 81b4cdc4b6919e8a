// Prediction markets: prices, volume and the category a market is filed under.
import { isRecord, num } from '../dashboard/overview';

export type PredictionCategory = 'finance' | 'crypto' | 'politics' | 'other';

export interface PredictionMarket {
  id: string;
  question: string;
  yes: number;
  no: number;
  volume: number;
  endDate: string | null;
  category: PredictionCategory;
  /** The path of the market's event page on the prediction-market site. */
  eventSlug: string | null;
}

interface Patterns {
  whole: string[];
  starts: string[];
}

// Patterns are matched from the start of a word; whole ones must also end where a word ends, so
// "fed" does not file "Federer" under finance and "token" does not catch "tokenize" twice.
const CATEGORY_PATTERNS: Array<[PredictionCategory, Patterns]> = [
  [
    'finance',
    {
      whole: ['dow', 'fed', 'gdp', 'ipo', 'etf', 'fomc', 'fdv'],
      starts: ['stock', 'market cap', 's&p', 'sp500', 'nasdaq', 'interest rate', 'inflation', 'recession', 'treasury', 'yield', 'bank', 'earnings', 'tariff', 'trade war', 'economy', 'gold price', 'oil price', 'rate cut', 'rate hike', 'close at $'],
    },
  ],
  [
    'crypto',
    {
      whole: ['bitcoin', 'btc', 'ethereum', 'solana', 'token', 'blockchain', 'defi', 'nft', 'binance', 'coinbase', 'mining', 'halving', 'metamask', 'uniswap', 'xrp', 'cardano', 'dogecoin', 'airdrop', 'megaeth'],
      starts: ['crypto'],
    },
  ],
  [
    'politics',
    {
      whole: ['trump', 'biden', 'election', 'congress', 'senate', 'governor', 'republican', 'nominee', 'nomination', 'primary', 'gop', 'putin', 'ceasefire', 'sanctions', 'nato', 'uranium', 'nuclear', 'iran'],
      starts: ['president', 'supreme court', 'democrat', 'strait of hormuz'],
    },
  ],
];

const escape = (pattern: string) => pattern.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

const MATCHERS: Array<[PredictionCategory, RegExp]> = CATEGORY_PATTERNS.map(([category, { whole, starts }]) => {
  const alternatives = [...whole.map((w) => `${escape(w)}(?![a-z0-9])`), ...starts.map(escape)];
  return [category, new RegExp(`(?<![a-z0-9])(?:${alternatives.join('|')})`, 'i')];
});

/** The category a question falls under by its words. */
export function categoryOfQuestion(question: string): PredictionCategory {
  for (const [category, matcher] of MATCHERS) if (matcher.test(question)) return category;
  return 'other';
}

const KNOWN: readonly string[] = ['finance', 'crypto', 'politics', 'other'];

function pricesOf(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

const inUnit = (n: number | null) => (n !== null && n >= 0 && n <= 1 ? n : null);

export function readPredictionMarkets(body: unknown): PredictionMarket[] {
  const list = Array.isArray(body) ? body : isRecord(body) && Array.isArray(body.markets) ? body.markets : [];
  const out: PredictionMarket[] = [];
  list.forEach((row, index) => {
    if (!isRecord(row) || typeof row.question !== 'string' || !row.question.trim()) return;
    const prices = pricesOf(row.outcomePrices);
    const yes = inUnit(num(prices[0])) ?? 0.5;
    const no = inUnit(num(prices[1])) ?? 1 - yes;
    const own = typeof row._category === 'string' ? row._category.trim().toLowerCase() : '';
    const firstEvent = Array.isArray(row.events) ? row.events.find(isRecord) : undefined;
    const slugOf = (value: unknown) => (typeof value === 'string' && value.trim() ? value.trim() : null);
    out.push({
      id: typeof row.id === 'string' || typeof row.id === 'number' ? String(row.id) : `market-${index}`,
      question: row.question.trim(),
      yes,
      no,
      volume: num(row.volume) ?? 0,
      endDate: typeof row.endDate === 'string' ? row.endDate : null,
      category: KNOWN.includes(own) ? (own as PredictionCategory) : categoryOfQuestion(row.question),
      eventSlug: slugOf(firstEvent?.slug) ?? slugOf(row.slug),
    });
  });
  return out.sort((a, b) => b.volume - a.volume);
}

/** Where the site shows a market's event, with the slug encoded as one path segment. */
export const PREDICTION_SITE = 'https://polymarket.com';
export function eventPageUrl(slug: string | null): string | null {
  return slug ? `${PREDICTION_SITE}/event/${encodeURIComponent(slug)}` : null;
}

/** "$5.0M vol" style volume: B, M and K with one decimal, else whole dollars. */
export function volumeText(volume: number): string {
  const abs = Math.abs(volume);
  if (abs >= 1e9) return `$${(volume / 1e9).toFixed(1)}B`;
  if (abs >= 1e6) return `$${(volume / 1e6).toFixed(1)}M`;
  if (abs >= 1e3) return `$${(volume / 1e3).toFixed(1)}K`;
  return `$${Math.round(volume)}`;
}
