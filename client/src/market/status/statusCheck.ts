// The system status check: four service groups asked at once, each settling on its own, and the
// wording the panel derives from them. Kept apart from the view so the rules read as a table.
import { isRecord, num } from '../dashboard/overview';

export interface ServiceStatus {
  name: string;
  path: string;
  ok: boolean;
  error: string | null;
  latencyMs: number | null;
}

export interface StatusReply {
  ok: number;
  total: number;
  services: ServiceStatus[];
}

export type GroupCheck = { state: 'pending' } | { state: 'ok'; reply: StatusReply } | { state: 'error'; message: string };

export const STATUS_GROUPS = [
  { id: 'dashboard', label: { en: 'Dashboard', es: 'Panel' } },
  { id: 'movers', label: { en: 'Movers', es: 'Movimientos' } },
  { id: 'macro', label: { en: 'Macro & Heatmaps', es: 'Macro y mapas de calor' } },
  { id: 'markets', label: { en: 'Markets', es: 'Mercados' } },
] as const;

export type StatusGroupId = (typeof STATUS_GROUPS)[number]['id'];

const count = (value: unknown): number => {
  const n = num(value);
  return n === null || n < 0 ? 0 : Math.floor(n);
};

/**
 * A reply read defensively: counts are whole and not negative, more healthy services than services
 * reads as all healthy, and a reply without a service list still counts.
 */
export function readStatusReply(body: unknown): StatusReply {
  const record = isRecord(body) ? body : {};
  const total = count(record.total);
  const services = (Array.isArray(record.services) ? record.services : []).filter(isRecord).map((s) => ({
    name: typeof s.name === 'string' && s.name ? s.name : typeof s.path === 'string' ? s.path : '—',
    path: typeof s.path === 'string' ? s.path : '',
    ok: s.ok === true,
    error: typeof s.error === 'string' && s.error ? s.error : null,
    latencyMs: num(s.latencyMs),
  }));
  return { ok: Math.min(count(record.ok), total), total, services };
}

export type OverallState = 'pending' | 'ok' | 'degraded';

export function overallState(checks: GroupCheck[]): OverallState {
  if (checks.some((c) => c.state === 'pending')) return 'pending';
  if (checks.some((c) => c.state === 'error')) return 'degraded';
  return checks.every((c) => c.state === 'ok' && c.reply.ok === c.reply.total) ? 'ok' : 'degraded';
}

/** Healthy and total services over the groups that answered. */
export function serviceTotals(checks: GroupCheck[]): { ok: number; total: number } {
  let ok = 0;
  let total = 0;
  for (const c of checks) {
    if (c.state !== 'ok') continue;
    ok += c.reply.ok;
    total += c.reply.total;
  }
  return { ok, total };
}

export const hasIssues = (check: GroupCheck): boolean => check.state === 'ok' && check.reply.ok < check.reply.total;

export type CheckedAge = { unit: 's'; n: number } | { unit: 'm'; n: number } | { unit: 'time'; at: number };

/** How long ago the last check ran: seconds under a minute (at least 1), minutes under an hour, else the time. */
export function checkedAge(checkedAt: number, now: number): CheckedAge {
  const seconds = Math.max(0, (now - checkedAt) / 1000);
  if (seconds < 60) return { unit: 's', n: Math.max(1, Math.round(seconds)) };
  if (seconds < 3600) return { unit: 'm', n: Math.round(seconds / 60) };
  return { unit: 'time', at: checkedAt };
}

/** The age as of this moment; the panel works it out when it redraws, with no timer of its own. */
export const checkedAgeNow = (checkedAt: number): CheckedAge => checkedAge(checkedAt, Date.now());
