// The one way this client turns text into the user's language: each text is an English and
// Spanish pair written beside the view that shows it, with {name} placeholders for values that
// both languages insert alike.
import { pick, type Language, type TextPair } from './language';

type Values = Record<string, string | number>;

/** A group of pairs, nested as deep as a view needs; `satisfies TextTree` checks every leaf is a pair. */
export interface TextTree {
  [name: string]: TextPair | TextTree;
}

/** Replaces each {name} in a text with its value; a name without a value keeps its placeholder. */
export function fill(text: string, values?: Values): string {
  if (!values) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}

/** A pair in the given (or effective) language with its values filled in. */
export function say(pair: TextPair, values?: Values, language?: Language): string {
  return fill(pick(pair, language), values);
}

/** A counted word: the "one" form for a count of exactly 1, else "many"; {n} is the count. */
export function sayCount(count: number, forms: { one: TextPair; many: TextPair }, values?: Values, language?: Language): string {
  return say(count === 1 ? forms.one : forms.many, { n: count, ...values }, language);
}
