// IPOs and dividends as the calendar widgets list them.
import { isRecord, num } from '../dashboard/overview';
import { daysUntilLocal, readDate } from './calendarDates';

const text = (value: unknown): string | null => (typeof value === 'string' && value.trim() ? value.trim() : null);

export interface Ipo {
  symbol: string | null;
  company: string | null;
  expectedDate: string | null;
  priceRangeLow: number | null;
  priceRangeHigh: number | null;
  shares: number | null;
  exchange: string | null;
  status: string | null;
}

/** Dated offerings by date, then the undated ones in the order given. */
export function readIpos(body: unknown): Ipo[] {
  const list = isRecord(body) && Array.isArray(body.ipos) ? body.ipos : [];
  const ipos: Ipo[] = list.filter(isRecord).map((row) => ({
    symbol: text(row.symbol),
    company: text(row.company) ?? text(row.companyName),
    expectedDate: readDate(row.expectedDate) === null ? null : text(row.expectedDate),
    priceRangeLow: num(row.priceRangeLow),
    priceRangeHigh: num(row.priceRangeHigh),
    shares: num(row.shares) ?? num(row.sharesOffered),
    exchange: text(row.exchange),
    status: text(row.status),
  }));
  const dated = ipos.filter((i) => i.expectedDate !== null).sort((a, b) => (readDate(a.expectedDate) ?? 0) - (readDate(b.expectedDate) ?? 0));
  return [...dated, ...ipos.filter((i) => i.expectedDate === null)];
}

/** "$24.00 - $26.00", "$25.00" with one end known, or "TBD". */
export function priceRange(low: number | null, high: number | null): string {
  if (low !== null && high !== null) return `$${low.toFixed(2)} - $${high.toFixed(2)}`;
  const one = low ?? high;
  return one === null ? 'TBD' : `$${one.toFixed(2)}`;
}

export interface Dividend {
  symbol: string;
  companyName: string | null;
  exDate: string;
  payDate: string | null;
  amount: number;
  yield: number | null;
  frequency: number | null;
}

export const DIVIDEND_HORIZON_DAYS = 90;

/**
 * Dividends of plain listed shares within the horizon: symbols of more than five characters or with
 * ".", "-" or "/" name share classes, units or foreign lines the asset panel cannot open as a stock.
 */
export function readDividends(body: unknown, now: number): Dividend[] {
  const list = isRecord(body) && Array.isArray(body.dividends) ? body.dividends : [];
  const out: Dividend[] = [];
  for (const row of list) {
    if (!isRecord(row)) continue;
    const symbol = text(row.symbol);
    const exDate = text(row.exDate);
    if (!symbol || symbol.length > 5 || /[./-]/.test(symbol) || !exDate) continue;
    const days = daysUntilLocal(exDate, now);
    if (days === null || days > DIVIDEND_HORIZON_DAYS) continue;
    out.push({
      symbol: symbol.toUpperCase(),
      companyName: text(row.companyName),
      exDate,
      payDate: text(row.payDate) ?? text(row.paymentDate),
      amount: num(row.amount) ?? 0,
      yield: num(row.yield),
      frequency: num(row.frequency),
    });
  }
  return out;
}

/** The colour band of a dividend yield. */
export const yieldBand = (value: number | null): 'high' | 'good' | 'plain' => (value === null ? 'plain' : value >= 5 ? 'high' : value >= 3 ? 'good' : 'plain');

/** Within three days (and not past) a date is drawn in gold. */
export const isSoon = (days: number | null) => days !== null && days >= 0 && days <= 3;
