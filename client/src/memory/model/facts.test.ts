import { describe, expect, it } from 'vitest';
import { bulkRequests, countLabel, filterFacts, readFacts, sumOutcomes, type CategoryId, type MemoryFact } from './facts';

const fact = (id: string, type: string, symbols: string[] = []): MemoryFact => ({ id, type, content: `${type} ${id}`, symbols });
const FACTS = [
  fact('1', 'position', ['AAPL']),
  fact('2', 'goal'),
  fact('3', 'preference', ['MSFT']),
  fact('4', 'opinion', ['AAPL', 'TSLA']),
  fact('5', 'decision', ['tsla']),
  fact('6', 'context'),
];

describe('memory filters', () => {
  it.each<[CategoryId, string, string[]]>([
    ['all', '', ['1', '2', '3', '4', '5', '6']],
    ['positions', '', ['1']],
    ['goals', '', ['2']],
    ['preferences', '', ['3']],
    ['insights', '', ['4', '5', '6']],
    ['all', ' tsla ', ['4', '5']],
    ['insights', 'AAPL', ['4']],
    // Exact symbols only: a prefix is no match.
    ['all', 'AAP', []],
    ['goals', 'AAPL', []],
  ])('%s with symbol "%s" shows %j', (category, symbol, ids) => {
    expect(filterFacts(FACTS, category, symbol).map((f) => f.id)).toEqual(ids);
  });

  it.each([
    [3, 3, false, 'en', '3 facts'],
    [1, 1, false, 'en', '1 fact'],
    [1, 6, true, 'en', '1 of 6 facts'],
    [0, 1, true, 'en', '0 of 1 fact'],
    [2, 6, true, 'es', '2 de 6 recuerdos'],
  ] as const)('count %i of %i (filter %s, %s) reads "%s"', (shown, total, active, language, text) => {
    expect(countLabel(shown, total, active, language)).toBe(text);
  });

  it('keeps only usable facts from the answer', () => {
    const answer = { facts: [{ id: 'a', type: 'goal', content: 'Retire early', symbols: ['X', 3, ''], recordedAt: '2026-12-01T10:00:00Z' }, { id: 'b' }, null, 'text', { id: 7, content: 'n', symbols: 'AAPL' }] };
    expect(readFacts(answer)).toEqual([
      { id: 'a', type: 'goal', content: 'Retire early', symbols: ['X'], recordedAt: '2026-12-01T10:00:00Z' },
      { id: '7', type: 'context', content: 'n', symbols: [] },
    ]);
    expect(readFacts({ facts: 'none' })).toEqual([]);
    expect(readFacts(null)).toEqual([]);
  });
});

describe('deleting what a filter shows', () => {
  it.each<[CategoryId, string, unknown[]]>([
    ['all', '', []],
    ['all', ' aapl', [{ symbol: 'AAPL' }]],
    ['positions', '', [{ type: 'position' }]],
    ['goals', 'msft', [{ type: 'goal', symbol: 'MSFT' }]],
    ['insights', 'AAPL', [{ type: 'opinion', symbol: 'AAPL' }, { type: 'decision', symbol: 'AAPL' }, { type: 'context', symbol: 'AAPL' }]],
    ['insights', '', [{ type: 'opinion' }, { type: 'decision' }, { type: 'context' }]],
  ])('%s with "%s" sends %j', (category, symbol, requests) => {
    expect(bulkRequests(category, symbol)).toEqual(requests);
  });

  it('adds up the counts of every call, reading missing or bad numbers as none', () => {
    expect(sumOutcomes([{ deleted: 1, attempted: 1 }, { deleted: 0, attempted: 1 }, { deleted: 1, attempted: 1 }])).toEqual({ deleted: 2, attempted: 3 });
    expect(sumOutcomes([undefined, { deleted: 'x', attempted: -2 }, { deleted: 2.7, attempted: 3 }])).toEqual({ deleted: 2, attempted: 3 });
  });
});
