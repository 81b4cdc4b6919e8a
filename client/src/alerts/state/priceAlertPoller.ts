// Polls the triggered price alerts the backend keeps "unread" and raises each one once. The backend
// never clears "unread", so the ids already raised are remembered per user on the device; a restart
// does not raise them again, and another account on this computer starts with its own list.
import { priceAlertsOf, type PriceAlert } from '../model/types';

export const PRICE_POLL_MS = 30_000;
/** The newest ids kept; older ones have long been cancelled or raised. */
export const NOTIFIED_KEEP = 500;

export interface NotifiedStore {
  read(): unknown;
  write(value: { owner: string; ids: string[] }): void;
}

export interface PriceAlertPollerDeps {
  fetchUnread(): Promise<unknown>;
  raise(alert: PriceAlert): void;
  notified: NotifiedStore;
  every?: number;
}

function idsFor(stored: unknown, owner: string): string[] {
  const record = stored as { owner?: unknown; ids?: unknown } | null;
  if (!record || record.owner !== owner || !Array.isArray(record.ids)) return [];
  return record.ids.filter((id): id is string => typeof id === 'string');
}

export function createPriceAlertPoller({ fetchUnread, raise, notified, every = PRICE_POLL_MS }: PriceAlertPollerDeps) {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let owner: string | null = null;
  let run = 0;

  const check = async (myRun: number) => {
    try {
      const alerts = priceAlertsOf(await fetchUnread());
      if (myRun !== run || !owner) return;
      const seen = idsFor(notified.read(), owner);
      const known = new Set(seen);
      const fresh = alerts.filter((a) => !known.has(a.id));
      if (fresh.length) {
        notified.write({ owner, ids: [...seen, ...fresh.map((a) => a.id)].slice(-NOTIFIED_KEEP) });
        for (const a of fresh) raise(a);
      }
    } catch {
      // A failed poll changes nothing; the next one comes as usual.
    } finally {
      // Chained after the answer, so at most one request is ever in flight.
      if (myRun === run) timer = setTimeout(() => void check(myRun), every);
    }
  };

  return {
    start(user: string) {
      if (owner === user && timer) return;
      this.stop();
      owner = user;
      const myRun = run;
      timer = setTimeout(() => void check(myRun), every);
    },
    stop() {
      run += 1;
      owner = null;
      if (timer) clearTimeout(timer);
      timer = null;
    },
  };
}
