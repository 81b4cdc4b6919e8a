import { effectiveLanguage, type Language } from './language';
import { en, type LanguageTable } from './table.en';
import { es } from './table.es';

export const LANGUAGE_TABLES: Record<Language, LanguageTable> = { en, es };

type Params = Record<string, string | number | undefined | null>;

/** Looks a dot-separated key up in one tree; a missing step or a non-text end gives the key back. */
export function lookup(tree: unknown, key: string, params?: Params): string {
  let node: unknown = tree;
  for (const step of key.split('.')) {
    if (node === null || typeof node !== 'object' || !(step in (node as object))) return key;
    node = (node as Record<string, unknown>)[step];
  }
  if (typeof node !== 'string') return key;
  if (!params) return node;
  let text = node;
  for (const [name, value] of Object.entries(params)) {
    if (value === undefined || value === null) continue;
    text = text.split(`{${name}}`).join(String(value));
  }
  return text;
}

/** The table text for a key in the effective language. */
export function translate(key: string, params?: Params, language: Language = effectiveLanguage()): string {
  return lookup(LANGUAGE_TABLES[language], key, params);
}

/** Plural texts are a pair of keys ending in "one" and "many"; a count of exactly 1 takes "one". */
export function translatePlural(baseKey: string, count: number, params?: Params, language?: Language): string {
  return translate(`${baseKey}.${count === 1 ? 'one' : 'many'}`, { n: count, ...params }, language);
}
