import { describe, expect, it } from 'vitest';
import { isClosedTrade, parseSignals, parseThesis, thesisHeadline } from './parse';

describe('parseThesis', () => {
  it.each([
    ['plain text becomes the summary', 'momentum', { summary: 'momentum' }],
    ['a record keeps its known fields', { summary: 's', stop: 180.5, target: '210', other: 1, rationale: 2 }, { summary: 's', stop: 180.5, target: '210' }],
    ['JSON text of a record is read as the record', '{"rationale":"r","postMortem":"p"}', { rationale: 'r', postMortem: 'p' }],
    ['JSON text of something else is empty', '[1,2]', {}],
    ['a number is empty', 42, {}],
    ['null is empty', null, {}],
    ['blank text is empty', '   ', {}],
  ])('%s', (_name, raw, expected) => {
    expect(parseThesis(raw)).toEqual(expected);
  });

  it('heads a card with the summary, else the rationale, else the entry reason', () => {
    expect(thesisHeadline({ rationale: 'r', entryReason: 'e' })).toBe('r');
    expect(thesisHeadline({ entryReason: 'e' })).toBe('e');
    expect(thesisHeadline({})).toBeNull();
  });
});

describe('parseSignals', () => {
  it.each([
    ['a list keeps its texts', ['a', 3, 'b', null], ['a', 'b']],
    ['a record keeps true flags and non-empty texts', { up: true, down: false, empty: '', note: 'x' }, ['up', 'note']],
    ['one true flag, one false flag and one empty text give one chip', { breakout: true, fade: false, note: '' }, ['breakout']],
    ['one text is one signal', 'breakout', ['breakout']],
    ['anything else is none', 7, []],
  ])('%s', (_name, raw, expected) => {
    expect(parseSignals(raw)).toEqual(expected);
  });
});

it('a trade is closed by its status or by a closing time', () => {
  expect(isClosedTrade({ status: 'CLOSED', closedAt: null })).toBe(true);
  expect(isClosedTrade({ status: 'OPEN', closedAt: '2026-12-01T00:00:00Z' })).toBe(true);
  expect(isClosedTrade({ status: 'OPEN', closedAt: null })).toBe(false);
});
