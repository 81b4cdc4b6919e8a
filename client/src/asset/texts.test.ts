import { describe, expect, it } from 'vitest';
import type { TextPair, TextTree } from '../core';
import { NOTES_TEXT } from './notes/texts';
import { ASSET_TEXT, KIND_TEXT } from './texts';

function pairs(tree: TextTree, prefix = ''): [string, TextPair][] {
  return Object.entries(tree).flatMap(([key, node]) =>
    'en' in node && typeof node.en === 'string' ? [[`${prefix}${key}`, node as TextPair]] : pairs(node as TextTree, `${prefix}${key}.`),
  );
}

const params = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();

describe('asset panel texts', () => {
  it('every text has a Spanish twin with the same placeholders', () => {
    for (const [key, pair] of pairs({ ...ASSET_TEXT, notes: NOTES_TEXT, kinds: KIND_TEXT as unknown as TextTree })) {
      expect(pair.en.trim(), key).not.toBe('');
      expect(pair.es.trim(), key).not.toBe('');
      expect(params(pair.es), key).toEqual(params(pair.en));
    }
  });
});
