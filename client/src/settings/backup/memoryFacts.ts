// The memory endpoints the backup uses, behind an interface so the import can be tested.
import type { MemoryFact } from './types';

export interface MemoryInjectAnswer {
  injected: number;
  reasons: Record<string, number>;
}

export interface MemoryFactsApi {
  list(): Promise<MemoryFact[]>;
  add(facts: MemoryFact[]): Promise<MemoryInjectAnswer>;
  replace(facts: MemoryFact[]): Promise<MemoryInjectAnswer>;
  clear(): Promise<void>;
}

interface JsonClient {
  get<T>(path: string): Promise<T>;
  post<T>(path: string, body?: unknown): Promise<T>;
  delete<T>(path: string): Promise<T | undefined>;
}

const REASON_FIELDS: Record<string, string> = {
  duplicate: 'duplicate',
  duplicates: 'duplicate',
  overLimit: 'over_limit',
  over_limit: 'over_limit',
  malformed: 'malformed',
};

/** Reads the answer's injected count and the reasons for the rest, wherever the backend puts them. */
export function readInjectAnswer(answer: unknown): MemoryInjectAnswer {
  const body = (answer ?? {}) as Record<string, unknown>;
  const injected = typeof body.injected === 'number' ? body.injected : 0;
  const reasons: Record<string, number> = {};
  const sources = [body, body.reasons, body.skipped].filter((s): s is Record<string, unknown> => !!s && typeof s === 'object');
  for (const source of sources) {
    for (const [field, reason] of Object.entries(REASON_FIELDS)) {
      const value = source[field];
      if (typeof value === 'number' && value > 0) reasons[reason] = value;
    }
  }
  return { injected, reasons };
}

export const onlyFactFields = (facts: MemoryFact[]) =>
  facts.map(({ id, type, content, symbols }) => ({ id, type, content, symbols }));

export function memoryFactsApi(client: JsonClient): MemoryFactsApi {
  return {
    list: async () => {
      const answer = await client.get<{ facts?: MemoryFact[] }>('/memory/facts');
      return Array.isArray(answer?.facts) ? answer.facts : [];
    },
    add: async (facts) => readInjectAnswer(await client.post('/memory/facts', { facts: onlyFactFields(facts) })),
    replace: async (facts) => readInjectAnswer(await client.post('/memory/facts/replace', { facts: onlyFactFields(facts) })),
    clear: async () => {
      await client.delete('/memory/facts');
    },
  };
}
