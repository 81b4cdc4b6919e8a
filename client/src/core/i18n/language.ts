import { useSyncExternalStore } from 'react';
import { KEYS } from '../persistence/keys';
import { readText, removeKey, writeText } from '../persistence/storage';

export type Language = 'en' | 'es';
export type LocaleOverride = 'auto' | Language;

/** True when a language text (a tag such as es-MX) is Spanish: it begins with "es" in any case. */
export function isSpanishTag(tag: string | null | undefined): boolean {
  return typeof tag === 'string' && tag.toLowerCase().startsWith('es');
}

/** The effective language from a stored override and the web view's language text. */
export function resolveLanguage(override: string | null, systemLanguage: string | null | undefined): Language {
  if (override === 'en' || override === 'es') return override;
  return isSpanishTag(systemLanguage || 'en') ? 'es' : 'en';
}

function systemLanguage(): string | undefined {
  return typeof navigator !== 'undefined' ? navigator.language : undefined;
}

let cached: Language | null = null;
const listeners = new Set<() => void>();

export function effectiveLanguage(): Language {
  cached ??= resolveLanguage(readText(KEYS.localeOverride), systemLanguage());
  return cached;
}

export function getLocaleOverride(): LocaleOverride {
  const stored = readText(KEYS.localeOverride);
  return stored === 'en' || stored === 'es' ? stored : 'auto';
}

export function setLocaleOverride(choice: LocaleOverride): void {
  if (choice === 'en' || choice === 'es') writeText(KEYS.localeOverride, choice);
  else removeKey(KEYS.localeOverride);
  cached = null;
  for (const listener of [...listeners]) listener();
}

export function subscribeLanguage(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Spanish check for a given language text, or for the effective language without one. */
export function isSpanish(tag?: string): boolean {
  return isSpanishTag(tag ?? effectiveLanguage());
}

/** The two-letter code the backend is asked to answer in. */
export function backendLocale(): Language {
  return isSpanish() ? 'es' : 'en';
}

export interface TextPair {
  en: string;
  es: string;
}

/** An inline pair: the Spanish text exactly when the effective language is Spanish. */
export function pick(pair: TextPair, language: Language = effectiveLanguage()): string {
  return isSpanishTag(language) ? pair.es : pair.en;
}

/** Redraws the calling view whenever the effective language changes. */
export function useLanguage(): Language {
  return useSyncExternalStore(subscribeLanguage, effectiveLanguage, effectiveLanguage);
}
