// Time-zone names as the regions calendar sends them: an IANA zone, or one of the abbreviations
// exchanges print. Anything unusable falls back to UTC so that no view fails on a bad zone text.
const ABBREVIATIONS: Record<string, string> = {
  HKT: 'Asia/Hong_Kong',
  JST: 'Asia/Tokyo',
  KST: 'Asia/Seoul',
  SGT: 'Asia/Singapore',
  IST: 'Asia/Kolkata',
  CST: 'Asia/Shanghai',
  TWT: 'Asia/Taipei',
  AEST: 'Australia/Sydney',
  AEDT: 'Australia/Sydney',
  NZST: 'Pacific/Auckland',
  NZDT: 'Pacific/Auckland',
  GMT: 'Etc/UTC',
  UTC: 'Etc/UTC',
  BST: 'Europe/London',
  CET: 'Europe/Paris',
  CEST: 'Europe/Paris',
  EET: 'Europe/Athens',
  EEST: 'Europe/Athens',
  ET: 'America/New_York',
  EST: 'America/New_York',
  EDT: 'America/New_York',
  CT: 'America/Chicago',
  PT: 'America/Los_Angeles',
  PST: 'America/Los_Angeles',
  PDT: 'America/Los_Angeles',
  BRT: 'America/Sao_Paulo',
  ART: 'America/Argentina/Buenos_Aires',
  CLT: 'America/Santiago',
};

export const FALLBACK_ZONE = 'Etc/UTC';

const resolved = new Map<string, string>();

/** Whether the platform knows the text as an IANA zone name (not as a bare abbreviation). */
export function isIanaZone(text: string): boolean {
  if (!text.includes('/')) return false;
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: text });
    return true;
  } catch {
    return false;
  }
}

/** The IANA zone for a calendar's zone text; memoised per text. */
export function resolveTimeZone(text: unknown): string {
  const key = typeof text === 'string' ? text : '';
  const known = resolved.get(key);
  if (known) return known;
  const trimmed = key.trim();
  const zone = trimmed && isIanaZone(trimmed) ? trimmed : (ABBREVIATIONS[trimmed.toUpperCase()] ?? FALLBACK_ZONE);
  resolved.set(key, zone);
  return zone;
}

const weekdayFormats = new Map<string, Intl.DateTimeFormat>();
const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** Day of the week (0 Sunday … 6 Saturday) of an instant, taken in a zone. */
export function weekdayIn(epochMs: number, zone: string): number {
  let format = weekdayFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', { timeZone: zone, weekday: 'short' });
    weekdayFormats.set(zone, format);
  }
  return WEEKDAYS.indexOf(format.format(epochMs));
}

const clockFormats = new Map<string, Intl.DateTimeFormat | null>();

/** The local time of an instant in a zone as 24-hour "HH:MM:SS"; "--:--:--" when the zone cannot be used. */
export function clockIn(epochMs: number, zoneText: unknown): string {
  const key = typeof zoneText === 'string' ? zoneText.trim() : '';
  let format = clockFormats.get(key);
  if (format === undefined) {
    const zone = key && isIanaZone(key) ? key : ABBREVIATIONS[key.toUpperCase()];
    try {
      format = zone
        ? new Intl.DateTimeFormat('en-GB', { timeZone: zone, hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23' })
        : null;
    } catch {
      format = null;
    }
    clockFormats.set(key, format);
  }
  return format ? format.format(epochMs) : '--:--:--';
}
