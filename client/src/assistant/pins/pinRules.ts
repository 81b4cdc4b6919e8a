// The rules for keeping a chart or a tool's output on the Dashboard: the stored list's shape, the
// size cap and the duplicate check. Pure, so the store only applies what these decide.

export type PinKind = 'chart' | 'table' | 'json';

export interface PinRecord {
  id: string;
  title: string;
  kind: PinKind;
  payload: unknown;
  createdAt: number;
  sourceMessageId?: string;
  sourceToolName?: string;
}

export const PIN_CAP_BYTES = 256 * 1024;

const KINDS: readonly string[] = ['chart', 'table', 'json'];

/** The stored list with every malformed entry dropped; anything unreadable is an empty list. */
export function readPins(stored: string | null): PinRecord[] {
  let parsed: unknown;
  try {
    parsed = stored ? JSON.parse(stored) : [];
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter(
    (p): p is PinRecord =>
      Boolean(p) &&
      typeof p === 'object' &&
      typeof p.id === 'string' &&
      typeof p.title === 'string' &&
      KINDS.includes(p.kind) &&
      typeof p.createdAt === 'number',
  );
}

export const isDuplicatePin = (pins: readonly PinRecord[], sourceMessageId?: string, sourceToolName?: string) =>
  sourceMessageId !== undefined && pins.some((p) => p.sourceMessageId === sourceMessageId && p.sourceToolName === sourceToolName);

/** Why a payload cannot be pinned: not JSON, or over the cap; null when it fits. */
export function payloadProblem(payload: unknown): 'unserializable' | 'too-large' | null {
  let text: string | undefined;
  try {
    text = JSON.stringify(payload);
  } catch {
    return 'unserializable';
  }
  if (text === undefined) return 'unserializable';
  return new TextEncoder().encode(text).length > PIN_CAP_BYTES ? 'too-large' : null;
}
