// Readers for the loosely shaped records the backend sends: numbers may come as numeric texts, fields
// may be missing, and a list may arrive as an object. Views read through these so one bad field
// never takes a section down.
export type Rec = Record<string, unknown>;

export function num(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : undefined;
  }
  return undefined;
}

export const text = (value: unknown): string | undefined => (typeof value === 'string' && value.trim() ? value : undefined);

export const rec = (value: unknown): Rec | undefined =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as Rec) : undefined;

export const list = (value: unknown): Rec[] =>
  Array.isArray(value) ? value.filter((item): item is Rec => Boolean(rec(item))) : [];

/** A number above 0, else undefined. */
export const positive = (value: unknown): number | undefined => {
  const n = num(value);
  return n !== undefined && n > 0 ? n : undefined;
};
