export type Language = 'en' | 'es';

/** Spanish when the web view's preferred language is Spanish, English otherwise. */
export function languageFromNavigator(languages: readonly string[] | undefined): Language {
  const first = languages?.[0] ?? '';
  return first.toLowerCase().startsWith('es') ? 'es' : 'en';
}

export interface TextPair {
  en: string;
  es: string;
}

export function pick(pair: TextPair, language: Language): string {
  return pair[language];
}

export const currentLanguage: Language = languageFromNavigator(
  typeof navigator !== 'undefined' ? (navigator.languages ?? [navigator.language]) : undefined,
);
