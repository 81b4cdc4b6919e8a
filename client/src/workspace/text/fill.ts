import { pick, type Language, type TextPair } from '../../core';

/** Replaces each {name} in a text with its value; missing values leave the placeholder. */
export function fill(text: string, params?: Record<string, string | number>): string {
  if (!params) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in params ? String(params[name]) : whole));
}

/** A text pair in the given (or effective) language with its parameters filled in. */
export function say(pair: TextPair, params?: Record<string, string | number>, language?: Language): string {
  return fill(pick(pair, language), params);
}

export type { TextPair };
