// Merging the feed's items: live items made by the chat stream and the server's log meet under one
// key per tool call, whatever order they arrive in; the first time seen is kept.

export interface ActivityDetail {
  stanceLabel?: string;
  action?: string;
  thesis?: string;
  signals?: Array<{ name?: string; value?: unknown; source?: string }>;
  riskFactors?: string[];
  guardFailures?: string[];
}

export interface ActivityItem {
  id: string;
  source: string;
  kind: string;
  category: string;
  ticker?: string;
  verb: string;
  icon: string;
  status: string;
  occurredAt: string;
  seen: boolean;
  toolCallId?: string;
  detail?: ActivityDetail;
  outputPreview?: string;
}

export const ACTIVITY_CAP = 200;
export const LIVE_PREFIX = 'live:';

export const isLive = (item: Pick<ActivityItem, 'id'>) => item.id.startsWith(LIVE_PREFIX);
export const mergeKey = (item: Pick<ActivityItem, 'id' | 'toolCallId'>) => (item.toolCallId ? `tc:${item.toolCallId}` : item.id);

function combine(held: ActivityItem, incoming: ActivityItem): ActivityItem {
  if (isLive(incoming) && !isLive(held)) return { ...held, status: incoming.status };
  if (!isLive(incoming) && isLive(held)) return { ...incoming, occurredAt: held.occurredAt, seen: held.seen || incoming.seen };
  return { ...held, ...incoming, occurredAt: held.occurredAt, seen: held.seen || incoming.seen };
}

/** Newest first by the ISO text, ties by id, at most 200. */
export function mergeActivity(held: readonly ActivityItem[], incoming: readonly ActivityItem[]): ActivityItem[] {
  const byKey = new Map(held.map((item) => [mergeKey(item), item]));
  for (const item of incoming) {
    const key = mergeKey(item);
    const current = byKey.get(key);
    byKey.set(key, current ? combine(current, item) : item);
  }
  return [...byKey.values()]
    .sort((a, b) => (a.occurredAt < b.occurredAt ? 1 : a.occurredAt > b.occurredAt ? -1 : a.id < b.id ? 1 : a.id > b.id ? -1 : 0))
    .slice(0, ACTIVITY_CAP);
}

/** Items as the store can trust them: records without an id or a time are dropped. */
export function activityItemsOf(list: unknown): ActivityItem[] {
  if (!Array.isArray(list)) return [];
  return list
    .filter((i): i is ActivityItem => Boolean(i) && typeof i.id === 'string' && typeof i.occurredAt === 'string')
    .map((i) => ({ ...i, verb: typeof i.verb === 'string' ? i.verb : '', seen: i.seen === true }));
}
