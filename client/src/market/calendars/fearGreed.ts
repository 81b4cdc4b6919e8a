// The crypto fear and greed reading.
import { isRecord, num } from '../dashboard/overview';

export interface CryptoSentiment {
  index: number;
  btcDominance: number | null;
  totalMarketCap: number | null;
}

export function readCryptoSentiment(body: unknown): CryptoSentiment {
  if (!isRecord(body)) throw new Error('Unable to load crypto sentiment');
  const raw = body.fearGreedIndex;
  const index = isRecord(raw) ? num(raw.value) : num(raw);
  return { index: index ?? 50, btcDominance: num(body.btcDominance), totalMarketCap: num(body.totalMarketCap) };
}

export type FearGreedLabel = 'extremeFear' | 'fear' | 'neutral' | 'greed' | 'extremeGreed';

export function fearGreedLabel(value: number): FearGreedLabel {
  if (value <= 25) return 'extremeFear';
  if (value <= 45) return 'fear';
  if (value <= 55) return 'neutral';
  if (value <= 75) return 'greed';
  return 'extremeGreed';
}

/** Where the marker sits on the bar, in percent, kept off the very ends. */
export const gaugePercent = (value: number) => Math.max(2, Math.min(98, value));

/** "$3.66T", "$812.40B", "$5.10M", else grouped digits. */
export function marketCapText(value: number | null): string {
  if (value === null) return '—';
  if (Math.abs(value) >= 1e12) return `$${(value / 1e12).toFixed(2)}T`;
  if (Math.abs(value) >= 1e9) return `$${(value / 1e9).toFixed(2)}B`;
  if (Math.abs(value) >= 1e6) return `$${(value / 1e6).toFixed(2)}M`;
  return `$${Math.round(value).toLocaleString('en-US')}`;
}
