// How often an open asset panel reloads. Prices move every few seconds only while their market trades,
// so a closed market is asked rarely, and a market whose hours are unknown sits in between.
import { parseRegionsCalendar, type AssetClass } from '../../market';

export const FAST_MS = 30_000;
export const SLOW_MS = 300_000;
export const NO_CALENDAR_MS = 60_000;
/** A tick this close to the interval after the last load is still worth skipping. */
export const TICK_SLACK_MS = 1_000;
/** Coming back to the panel (tab, window, focus) reloads only data older than this. */
export const RETURN_RELOAD_MS = 60_000;

export type RegionCode = 'US' | 'EU' | 'AS' | 'LA';

export interface RegionSession {
  code: string;
  openUtcMinutes: number;
  closeUtcMinutes: number;
  todayHoliday: boolean;
}

const SUFFIX_REGIONS: Record<string, RegionCode> = {
  '.US': 'US',
  ...Object.fromEntries(
    ['.MC', '.PA', '.AS', '.DE', '.L', '.MI', '.SW', '.VI', '.ST', '.HE', '.CO', '.LS', '.IR', '.BR'].map((s) => [s, 'EU' as const]),
  ),
  ...Object.fromEntries(['.T', '.HK', '.SS', '.SZ', '.KS', '.NSE', '.BO', '.AX', '.SI'].map((s) => [s, 'AS' as const])),
  ...Object.fromEntries(['.SA', '.MX', '.BA'].map((s) => [s, 'LA' as const])),
};

const FOREX_WEEK_EDGE = 1320; // 22:00 UTC: the week opens on Sunday and closes on Friday at this minute.

/** The trading region of a stock from its suffix; null for a suffix no region claims. */
export function stockRegion(symbol: string): RegionCode | null {
  const text = symbol.trim().toUpperCase();
  const dot = text.lastIndexOf('.');
  if (dot < 0) return 'US';
  return SUFFIX_REGIONS[text.slice(dot)] ?? null;
}

function utcMinute(now: number): number {
  const date = new Date(now);
  return date.getUTCHours() * 60 + date.getUTCMinutes();
}

/** Forex trades from Sunday 22:00 to Friday 22:00 UTC. */
export function forexOpenUtc(now: number): boolean {
  const day = new Date(now).getUTCDay();
  const minute = utcMinute(now);
  if (day === 6) return false;
  if (day === 0) return minute >= FOREX_WEEK_EDGE;
  if (day === 5) return minute < FOREX_WEEK_EDGE;
  return true;
}

/** Inside a region's session on a weekday; a session may cross midnight UTC. */
export function insideSession(region: Pick<RegionSession, 'openUtcMinutes' | 'closeUtcMinutes'>, now: number): boolean {
  const day = new Date(now).getUTCDay();
  if (day === 0 || day === 6) return false;
  const m = utcMinute(now);
  const { openUtcMinutes: open, closeUtcMinutes: close } = region;
  return close >= open ? open <= m && m < close : m >= open || m < close;
}

/** The regions answer of the market calendar in the form the cadence reads; null when unreadable. */
export function readRegions(body: unknown): RegionSession[] | null {
  const calendar = parseRegionsCalendar(body);
  if (!calendar) return null;
  return calendar.regions.map(({ code, openUtcMinutes, closeUtcMinutes, todayHoliday }) => ({
    code,
    openUtcMinutes,
    closeUtcMinutes,
    todayHoliday: todayHoliday !== null,
  }));
}

/** The refresh interval of an asset at `now`, given the regions calendar (null when it could not be read). */
export function refreshIntervalMs(symbol: string, type: AssetClass, now: number, regions: RegionSession[] | null): number {
  if (type === 'CRYPTO') return FAST_MS;
  if (type === 'FOREX') return forexOpenUtc(now) ? FAST_MS : SLOW_MS;
  const code = type === 'COMMODITY' ? 'US' : stockRegion(symbol);
  if (!code) return FAST_MS;
  const region = regions?.find((r) => r.code === code);
  if (!region) return NO_CALENDAR_MS;
  if (region.todayHoliday) return SLOW_MS;
  return insideSession(region, now) ? FAST_MS : SLOW_MS;
}

/** Whether a timer tick loads: not while a load runs, nor when the last load is still nearly fresh. */
export function tickShouldLoad(lastLoadAt: number | null, now: number, intervalMs: number, loading: boolean): boolean {
  if (loading) return false;
  return lastLoadAt === null || now - lastLoadAt >= intervalMs - TICK_SLACK_MS;
}

/** Whether coming back to the panel reloads it. */
export function returnShouldLoad(lastLoadAt: number | null, now: number): boolean {
  return lastLoadAt === null || now - lastLoadAt > RETURN_RELOAD_MS;
}
