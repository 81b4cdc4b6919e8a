// What the assistant remembers about the user, read from the backend's answer, and the filters of
// the Memory view: categories, the symbol field, the counts and the bulk deletions a filter asks for.
import { pick, type Language, type TextPair } from '../../core';
import { MEMORY_TEXT } from '../texts';

export const FACT_TYPES = ['position', 'goal', 'preference', 'opinion', 'decision', 'context'] as const;
export type FactType = (typeof FACT_TYPES)[number];

export interface MemoryFact {
  id: string;
  type: string;
  content: string;
  symbols: string[];
  recordedAt?: string;
}

export type CategoryId = 'all' | 'preferences' | 'positions' | 'goals' | 'insights';

export interface Category {
  id: CategoryId;
  label: TextPair;
  /** The fact types it shows; null for every type. */
  types: readonly FactType[] | null;
}

export const CATEGORIES: readonly Category[] = [
  { id: 'all', label: MEMORY_TEXT.categories.all, types: null },
  { id: 'preferences', label: MEMORY_TEXT.categories.preferences, types: ['preference'] },
  { id: 'positions', label: MEMORY_TEXT.categories.positions, types: ['position'] },
  { id: 'goals', label: MEMORY_TEXT.categories.goals, types: ['goal'] },
  { id: 'insights', label: MEMORY_TEXT.categories.insights, types: ['opinion', 'decision', 'context'] },
];

export const categoryOf = (id: CategoryId): Category => CATEGORIES.find((c) => c.id === id) ?? CATEGORIES[0];

/** The backend's list, keeping only entries with an id and a text; anything else in the answer is skipped. */
export function readFacts(answer: unknown): MemoryFact[] {
  const list = (answer as { facts?: unknown } | null)?.facts;
  if (!Array.isArray(list)) return [];
  const facts: MemoryFact[] = [];
  for (const item of list) {
    if (!item || typeof item !== 'object') continue;
    const v = item as Record<string, unknown>;
    const id = typeof v.id === 'string' || typeof v.id === 'number' ? String(v.id) : '';
    if (!id || typeof v.content !== 'string') continue;
    const symbols = Array.isArray(v.symbols) ? v.symbols.filter((s): s is string => typeof s === 'string' && s.trim() !== '') : [];
    const fact: MemoryFact = { id, type: typeof v.type === 'string' ? v.type : 'context', content: v.content, symbols };
    if (typeof v.recordedAt === 'string') fact.recordedAt = v.recordedAt;
    facts.push(fact);
  }
  return facts;
}

/** The symbol as the filter compares it: trimmed and upper-cased. */
export const normalSymbol = (text: string) => text.trim().toUpperCase();

export const filterActive = (category: CategoryId, symbol: string) => category !== 'all' || normalSymbol(symbol) !== '';

/** Facts of the category that, when a symbol is typed, carry exactly that symbol. */
export function filterFacts(facts: readonly MemoryFact[], category: CategoryId, symbol: string): MemoryFact[] {
  const types = categoryOf(category).types;
  const wanted = normalSymbol(symbol);
  return facts.filter(
    (fact) =>
      (!types || (types as readonly string[]).includes(fact.type)) &&
      (!wanted || fact.symbols.some((s) => s.toUpperCase() === wanted)),
  );
}

/** "fact" or "facts" for a count, in the reader's language. */
export const factUnit = (n: number, language: Language) => pick(n === 1 ? MEMORY_TEXT.fact : MEMORY_TEXT.facts, language);

/** The header count: "3 facts", or "1 of 3 facts" while a filter is active (the unit follows the total). */
export function countLabel(shown: number, total: number, active: boolean, language: Language): string {
  const numbers = active ? `${shown}${pick(MEMORY_TEXT.of, language)}${total}` : String(total);
  return `${numbers} ${factUnit(total, language)}`;
}

export interface BulkRequest {
  type?: FactType;
  symbol?: string;
}

/**
 * The bulk deletions a filter stands for: "All" with a symbol is one call by symbol; a category of one
 * type one call by type (and symbol); "Insights" one call per type. No filter, no call.
 */
export function bulkRequests(category: CategoryId, symbol: string): BulkRequest[] {
  const wanted = normalSymbol(symbol);
  const types = categoryOf(category).types;
  if (!types) return wanted ? [{ symbol: wanted }] : [];
  return types.map((type) => (wanted ? { type, symbol: wanted } : { type }));
}

export interface BulkOutcome {
  deleted: number;
  attempted: number;
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

/** The counts of every call added up; an answer without numbers counts as nothing. */
export function sumOutcomes(answers: readonly unknown[]): BulkOutcome {
  return answers.reduce<BulkOutcome>(
    (sum, answer) => {
      const v = (answer ?? {}) as Record<string, unknown>;
      return { deleted: sum.deleted + count(v.deleted), attempted: sum.attempted + count(v.attempted) };
    },
    { deleted: 0, attempted: 0 },
  );
}

/** The type as the badge writes it: underscores as blanks. */
export const typeLabel = (type: string) => type.replace(/_/g, ' ');

/** The badge's colour family by fact type. */
export function typeTone(type: string): 'green' | 'blue' | 'purple' | 'amber' | 'grey' {
  switch (type) {
    case 'position':
      return 'green';
    case 'goal':
      return 'blue';
    case 'preference':
      return 'purple';
    case 'opinion':
    case 'decision':
      return 'amber';
    default:
      return 'grey';
  }
}

/** The error's own text, or the view's fallback when it has none. */
export function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message.trim() ? error.message : fallback;
}
