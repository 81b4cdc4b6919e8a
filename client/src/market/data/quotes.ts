import type { Bar, Quote, RawBar } from './types';

type Entry = Record<string, unknown>;

const num = (value: unknown): number | undefined =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;
const str = (value: unknown): string | undefined => (typeof value === 'string' && value ? value : undefined);

/** "No data": callers treat price 0 as missing. */
export function zeroQuote(symbol: string, now: number = Date.now()): Quote {
  return { symbol, price: 0, change: 0, changePercent: 0, volume: 0, timestamp: now };
}

/** The entry for the symbol in a keyed answer, else its first entry (the backend may key by another form). */
export function entryFor(body: unknown, symbol: string): Entry | undefined {
  if (!body || typeof body !== 'object') return undefined;
  const record = body as Record<string, unknown>;
  const own = record[symbol];
  if (own && typeof own === 'object') return own as Entry;
  const first = Object.values(record).find((v) => v && typeof v === 'object');
  return first as Entry | undefined;
}

export function cryptoQuote(symbol: string, entry: Entry | undefined, now: number): Quote {
  if (!entry) return zeroQuote(symbol, now);
  const daily = (entry.dailyBar ?? {}) as Entry;
  const previous = (entry.prevDailyBar ?? {}) as Entry;
  return {
    symbol,
    price: num(entry.price) ?? 0,
    change: num(entry.todaysChange) ?? 0,
    changePercent: num(entry.todaysChangePerc) ?? num(entry.dailyChange) ?? 0,
    volume: num(daily.v) ?? 0,
    high: num(daily.h),
    low: num(daily.l),
    open: num(daily.o),
    previousClose: num(previous.c),
    timestamp: now,
    currency: str(entry.currency) ?? 'USD',
    source: str(entry.source),
  };
}

export function forexQuote(symbol: string, entry: Entry | undefined, now: number): Quote {
  if (!entry) return zeroQuote(symbol, now);
  return {
    symbol,
    price: num(entry.mid) ?? 0,
    change: 0,
    changePercent: 0,
    volume: 0,
    timestamp: num(entry.time) ?? now,
    currency: str(entry.quote_currency),
  };
}

export function commodityQuote(symbol: string, entry: Entry | undefined, now: number): Quote {
  if (!entry) return zeroQuote(symbol, now);
  const date = str(entry.date) ? Date.parse(entry.date as string) : NaN;
  return {
    symbol,
    price: num(entry.price) ?? 0,
    change: num(entry.change) ?? 0,
    changePercent: num(entry.changePercent) ?? 0,
    volume: 0,
    timestamp: Number.isFinite(date) ? date : now,
    currency: str(entry.currency) ?? 'USD',
    source: str(entry.source),
  };
}

export function barFromRaw(raw: RawBar): Bar {
  const time = typeof raw.time === 'number' ? raw.time : Math.floor(Date.parse(raw.date ?? '') / 1000);
  const bar: Bar = { time, open: raw.open, high: raw.high, low: raw.low, close: raw.close };
  if (raw.volume !== undefined) bar.volume = raw.volume;
  return bar;
}

/**
 * Bars ready for a time axis: ascending by time, one bar per time (the later one wins), no unreadable
 * times. Time-series charts reject anything else, so every bar list leaves this client in this order.
 */
export function orderBars(bars: readonly Bar[]): Bar[] {
  const byTime = new Map<number, Bar>();
  for (const bar of bars) {
    if (Number.isFinite(bar.time)) byTime.set(bar.time, bar);
  }
  return [...byTime.values()].sort((a, b) => a.time - b.time);
}

export function quoteFromBars(symbol: string, bars: readonly Bar[], now: number = Date.now()): Quote {
  if (bars.length === 0) return zeroQuote(symbol, now);
  const first = bars[0];
  const last = bars[bars.length - 1];
  const change = last.close - first.open;
  const quote: Quote = {
    symbol,
    price: last.close,
    change,
    changePercent: first.open === 0 ? 0 : (change / first.open) * 100,
    volume: last.volume ?? 0,
    high: last.high,
    low: last.low,
    open: last.open,
    timestamp: last.time * 1000,
  };
  if (bars.length >= 2) quote.previousClose = bars[bars.length - 2].close;
  return quote;
}
