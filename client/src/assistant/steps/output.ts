// A tool's output preview: the JSON text the backend cut short, read back into counts, tables and
// pins. The backend marks a cut or an unserialisable value on a last line that is stripped first.

const MARKER_LINE = /\n?(\.\.\. \[truncated:[^\n]*|\[truncated\]|\[unserializable\])\s*$/;

export function stripMarker(preview: string): string {
  return preview.replace(MARKER_LINE, '');
}

export function parseOutput(preview: string | undefined): { ok: true; value: unknown } | { ok: false } {
  if (typeof preview !== 'string' || preview.trim() === '') return { ok: false };
  try {
    return { ok: true, value: JSON.parse(stripMarker(preview)) };
  } catch {
    return { ok: false };
  }
}

const COUNT_KEYS = ['rows', 'data', 'results', 'bars', 'candles', 'series', 'tiles', 'yields', 'metrics', 'items'] as const;

const singular = (key: string) => (key === 'data' || key === 'results' ? 'row' : key.replace(/s$/, ''));
const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;
const isRecord = (value: unknown): value is Record<string, unknown> => Boolean(value) && typeof value === 'object' && !Array.isArray(value);

/** The result a chip shows: "…" while running, "failed", or what the output holds ("12 bars"). */
export function resultText(status: string | undefined, preview: string | undefined): string {
  if (status === 'running') return '…';
  if (status === 'failed') return 'failed';
  if (preview === undefined || preview === '') return 'ok';
  const parsed = parseOutput(preview);
  if (!parsed.ok) return 'ok';
  const value = parsed.value;
  if (Array.isArray(value)) return plural(value.length, 'item');
  if (isRecord(value)) {
    const key = COUNT_KEYS.find((k) => Array.isArray(value[k]));
    if (key) return plural((value[key] as unknown[]).length, singular(key));
    return plural(Object.keys(value).length, 'field');
  }
  return 'ok';
}

const objectList = (value: unknown): value is Record<string, unknown>[] => Array.isArray(value) && value.length > 0 && value.every(isRecord);

/** Whether a step's output can become a dashboard table or chart. */
export function isTabularOutput(preview: string | undefined): boolean {
  const parsed = parseOutput(preview);
  if (!parsed.ok) return false;
  const value = parsed.value;
  if (objectList(value)) return true;
  return isRecord(value) && ['data', 'rows', 'results', 'tiles', 'bars', 'candles', 'series'].some((k) => objectList(value[k]));
}

export type PinKind = 'chart' | 'table' | 'json';

/** The widget kind a step's output pins as. */
export function outputPinKind(value: unknown): PinKind {
  if (Array.isArray(value) && isRecord(value[0])) return 'table';
  if (isRecord(value)) {
    if (['rows', 'data', 'results', 'tiles'].some((k) => Array.isArray(value[k]))) return 'table';
    if (['bars', 'candles', 'series'].some((k) => Array.isArray(value[k]))) return 'chart';
  }
  return 'json';
}
