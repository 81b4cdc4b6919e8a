// A trade's thesis and signals arrive in several shapes; the views read one each.

export interface Thesis {
  summary?: string;
  rationale?: string;
  entryReason?: string;
  stop?: string | number;
  target?: string | number;
  postMortem?: string;
  exitReason?: string;
}

const TEXT_FIELDS = ['summary', 'rationale', 'entryReason', 'postMortem', 'exitReason'] as const;
const LEVEL_FIELDS = ['stop', 'target'] as const;

function fromRecord(record: Record<string, unknown>): Thesis {
  const thesis: Thesis = {};
  for (const field of TEXT_FIELDS) if (typeof record[field] === 'string') thesis[field] = record[field] as string;
  for (const field of LEVEL_FIELDS) {
    const value = record[field];
    if (typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value))) thesis[field] = value;
  }
  return thesis;
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** A record as it stands, JSON text of a record, or text that is not JSON as the summary; anything else is empty. */
export function parseThesis(raw: unknown): Thesis {
  if (isRecord(raw)) return fromRecord(raw);
  if (typeof raw !== 'string') return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    // Not JSON: the text is the thesis.
    return raw.trim() ? { summary: raw } : {};
  }
  return isRecord(parsed) ? fromRecord(parsed) : {};
}

/** The line a compact card shows: summary, else rationale, else entry reason. */
export const thesisHeadline = (thesis: Thesis): string | null => thesis.summary ?? thesis.rationale ?? thesis.entryReason ?? null;

/** A list keeps its texts; a record the keys whose value is true or a non-empty text; one text is one signal. */
export function parseSignals(raw: unknown): string[] {
  if (Array.isArray(raw)) return raw.filter((s): s is string => typeof s === 'string');
  if (isRecord(raw))
    return Object.entries(raw)
      .filter(([, v]) => v === true || (typeof v === 'string' && v.trim() !== ''))
      .map(([k]) => k);
  if (typeof raw === 'string' && raw.trim()) return [raw];
  return [];
}

/** Closed when its status says so or it has a closing time. */
export const isClosedTrade = (trade: { status: string; closedAt: string | null }): boolean => trade.status === 'CLOSED' || !!trade.closedAt;
