// The five commands run last, newest first, kept on the device.
import { KEYS, readJson, writeJson } from '../../core';
import type { ResultKind } from './search';

export interface RecentCommand {
  id: string;
  label: string;
  hint: string;
  kind: ResultKind;
  /** The text typed when it was run; running the recent searches it again. */
  query: string;
  executedAt: number;
}

export const RECENT_LIMIT = 5;

export function validRecents(value: unknown): RecentCommand[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(
      (r): r is RecentCommand =>
        Boolean(r) &&
        typeof r === 'object' &&
        typeof r.id === 'string' &&
        typeof r.label === 'string' &&
        typeof r.hint === 'string' &&
        typeof r.executedAt === 'number',
    )
    .map((r) => ({ ...r, query: typeof r.query === 'string' ? r.query : '', kind: r.kind ?? 'global' }))
    .slice(0, RECENT_LIMIT);
}

export function withRecent(list: readonly RecentCommand[], entry: RecentCommand): RecentCommand[] {
  return [entry, ...list.filter((r) => r.id !== entry.id)].slice(0, RECENT_LIMIT);
}

export const readRecents = () => validRecents(readJson<unknown>(KEYS.commandRecents, []));
export const writeRecents = (list: RecentCommand[]) => writeJson(KEYS.commandRecents, list);
