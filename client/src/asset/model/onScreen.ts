// The block of on-screen values that leads every analysis question, so the answer cannot contradict
// what the user is looking at.
import type { AssetClass } from '../../market';
import { num, rec } from './records';
import type { AssetEntry } from './entry';

const fixed = (value: number, decimals: number) => value.toFixed(decimals);
const signed = (value: number, decimals: number) => `${value >= 0 ? '+' : ''}${value.toFixed(decimals)}`;

function money(value: number): string {
  return `${value < 0 ? '-' : ''}$${Math.abs(value).toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })}`;
}

function shortVolume(value: number): string {
  const size = Math.abs(value);
  if (size >= 1e9) return `${fixed(value / 1e9, 2)}B`;
  if (size >= 1e6) return `${fixed(value / 1e6, 2)}M`;
  if (size >= 1e3) return `${fixed(value / 1e3, 2)}K`;
  return fixed(value, 2);
}

function shortLarge(value: number): string {
  const size = Math.abs(value);
  if (size >= 1e12) return `${fixed(value / 1e12, 2)}T`;
  if (size >= 1e9) return `${fixed(value / 1e9, 2)}B`;
  if (size >= 1e6) return `${fixed(value / 1e6, 2)}M`;
  return value.toLocaleString('en-US');
}

function lines(entry: AssetEntry, type: AssetClass): string[] {
  const out: string[] = [];
  const q = entry.quote;
  if (q && q.price > 0) {
    let line = `- Price: ${money(q.price)} (${signed(q.changePercent ?? 0, 2)}%)`;
    if (q.volume > 0) line += `, vol ${shortVolume(q.volume)}`;
    out.push(line);
  }
  if (q?.week52Low && q.week52High && q.week52Low > 0 && q.week52High > 0) {
    out.push(`- 52W range: ${fixed(q.week52Low, 2)} – ${fixed(q.week52High, 2)}`);
  }
  const t = entry.technical;
  if (t?.rsi?.value !== undefined) {
    out.push(`- RSI(14): ${fixed(t.rsi.value, 1)} (${t.rsi.interpretation ?? 'n/a'})`);
  }
  if (t?.sma) {
    const { sma20, sma50, sma200 } = t.sma;
    const parts = ([['20', sma20], ['50', sma50], ['200', sma200]] as const)
      .filter(([, v]) => v !== undefined && v > 0)
      .map(([label, v]) => `${label}=${fixed(v as number, 2)}`);
    if (parts.length > 0) {
      let line = `- SMAs: ${parts.join(', ')}`;
      if (sma20 !== undefined && sma50 !== undefined && sma200 !== undefined) {
        if (sma20 > sma50 && sma50 > sma200) line += ' (aligned up)';
        else if (sma20 < sma50 && sma50 < sma200) line += ' (aligned down)';
      }
      out.push(line);
    }
  }
  if (t?.macd && t.macd.value !== undefined) {
    const { value, signal, histogram, interpretation } = t.macd;
    out.push(
      `- MACD(12,26,9): ${fixed(value, 4)} / Signal ${fixed(signal ?? 0, 4)} / Histogram ${signed(histogram ?? 0, 4)} (${interpretation ?? 'n/a'})`,
    );
  }
  if (t?.bbands && t.bbands.lower !== undefined && t.bbands.upper !== undefined) {
    const { lower, middle, upper, position } = t.bbands;
    const where = position === 'above_upper' ? 'above upper' : position === 'below_lower' ? 'below lower' : 'within bands';
    out.push(`- Bollinger(20): Lower ${fixed(lower, 2)}, Middle ${fixed(middle ?? (lower + upper) / 2, 2)}, Upper ${fixed(upper, 2)} (${where})`);
  }
  if (type === 'STOCK') {
    const stats = rec(entry.fundamentals?.keyStats);
    const marketCap = num(stats?.marketCap);
    const pe = num(stats?.peRatio);
    // The backend sends the yield as a percent already (0.45 means 0.45 %), as Key Statistics shows it.
    const yieldPercent = num(stats?.dividendYield);
    const parts: string[] = [];
    if (marketCap) parts.push(`MCap ${shortLarge(marketCap)}`);
    if (pe) parts.push(`P/E ${fixed(pe, 1)}`);
    if (yieldPercent) parts.push(`Yield ${fixed(yieldPercent, 2)}%`);
    if (parts.length > 0) out.push(`- Fundamentals: ${parts.join(', ')}`);
  }
  return out;
}

/** The block for an asset from its newest loaded entry; empty when nothing is known about it. */
export function onScreenBlock(symbol: string, type: AssetClass, entry: AssetEntry | null | undefined, now: number): string {
  if (!entry?.quote) return '';
  const body = lines(entry, type);
  if (body.length === 0) return '';
  const ago = Math.round((now - entry.fetchedAt) / 1000);
  return [
    `[ON_SCREEN STATE for ${symbol} (${type}) — verified live data from the user's terminal, fetched ${new Date(entry.fetchedAt).toISOString()} (${ago}s ago)]`,
    ...body,
    'The user is looking at the values above right now. Any numeric claim you make about price, RSI, SMAs, MACD or Bollinger Bands MUST match these values. Do not contradict on-screen state. If a tool returns conflicting data, surface the conflict explicitly.',
  ].join('\n');
}
