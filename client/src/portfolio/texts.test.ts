import { describe, expect, it } from 'vitest';
import type { TextPair, TextTree } from '../core';
import { PF_TEXT } from './texts';

function pairs(tree: TextTree, prefix = ''): [string, TextPair][] {
  return Object.entries(tree).flatMap(([key, node]) =>
    'en' in node && typeof node.en === 'string' ? [[`${prefix}${key}`, node as TextPair]] : pairs(node as TextTree, `${prefix}${key}.`),
  );
}

const params = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();

describe('portfolio texts', () => {
  it('every text has a Spanish twin with the same placeholders', () => {
    for (const [key, pair] of pairs(PF_TEXT)) {
      expect(pair.en.trim(), key).not.toBe('');
      expect(pair.es.trim(), key).not.toBe('');
      expect(params(pair.es), key).toEqual(params(pair.en));
    }
  });
});
