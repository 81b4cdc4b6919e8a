// Dates as a person means them: "today" is the local calendar day, so an evening entry west of
// Greenwich is not dated tomorrow.

const pad = (n: number) => String(n).padStart(2, '0');

/** "YYYY-MM-DD" of the local calendar day. */
export function localToday(now: Date = new Date()): string {
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** A date field's value when it is a real calendar day ("2025-02-30" is not). */
export function validDay(text: string): boolean {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  const [y, m, d] = text.split('-').map(Number);
  const at = new Date(Date.UTC(y, m - 1, d));
  return at.getUTCFullYear() === y && at.getUTCMonth() === m - 1 && at.getUTCDate() === d;
}

/** "HH:MM" local, from an ISO time; null when unreadable. */
export function localHourMinute(iso: unknown): string | null {
  if (typeof iso !== 'string' || !iso) return null;
  const at = new Date(iso);
  return Number.isNaN(at.getTime()) ? null : `${pad(at.getHours())}:${pad(at.getMinutes())}`;
}
