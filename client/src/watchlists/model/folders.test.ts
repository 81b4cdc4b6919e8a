import { describe, expect, it } from 'vitest';
import * as F from './folders';
import type { Folder } from './types';

const f = (id: string, parentId: string | null, items: string[] = [], expanded = true): Folder => ({ id, name: id, parentId, items, expanded });
// root ─ a ─ a1 ─ a1x
//      └ b
const tree = [f('root', null, ['AAPL']), f('a', 'root', ['MSFT']), f('a1', 'a', ['AAPL', 'NVDA']), f('a1x', 'a1'), f('b', 'root', ['TSLA'])];
const parents = (folders: Folder[]) => Object.fromEntries(folders.map((x) => [x.id, x.parentId]));

describe('moving folders', () => {
  it.each([
    ['onto itself', 'a', 'a', false],
    ['into its child', 'a', 'a1', false],
    ['into a deeper descendant', 'root', 'a1x', false],
    ['into an unknown folder', 'b', 'nope', false],
    ['into a sibling', 'b', 'a1', true],
    ['to the top level', 'a1', null, true],
  ] as const)('%s: moved = %s', (_name, id, target, moves) => {
    const after = F.moveFolder(tree, id, target);
    expect(after.find((x) => x.id === id)!.parentId).toBe(moves ? target : tree.find((x) => x.id === id)!.parentId);
  });
});

describe('deleting folders', () => {
  it('removes the whole subtree and nothing else; the symbols themselves are untouched', () => {
    const after = F.deleteFolder(tree, 'a');
    expect(after.map((x) => x.id)).toEqual(['root', 'b']);
    // Folder operations never touch the list; the symbols of a and a1 now show at the top level.
    expect(F.unfiledSymbols(after, ['AAPL', 'MSFT', 'NVDA', 'TSLA'])).toEqual(['MSFT', 'NVDA']);
  });
});

describe('what folders show', () => {
  const list = ['AAPL', 'MSFT', 'NVDA', 'TSLA', 'AMD'];
  it('counts the distinct listed symbols of a folder and everything below it', () => {
    expect(F.folderSymbols(tree, 'root', new Set(list))).toEqual(['AAPL', 'MSFT', 'NVDA', 'TSLA']);
    expect(F.folderSymbols(tree, 'a1', new Set(['NVDA']))).toEqual(['NVDA']);
  });

  it('shows a symbol in two folders in both and not at the top level', () => {
    const rows = F.treeRows(tree, list).filter((r) => r.kind === 'symbol').map((r) => (r.kind === 'symbol' ? `${r.folderId}:${r.symbol}` : ''));
    expect(rows).toEqual(['a1:AAPL', 'a1:NVDA', 'a:MSFT', 'b:TSLA', 'root:AAPL', 'null:AMD']);
  });

  it('walks the visible order with sub-folders first and nothing from collapsed folders', () => {
    expect(F.visibleOrder(tree, list)).toEqual(['AAPL', 'NVDA', 'MSFT', 'TSLA', 'AAPL', 'AMD']);
    const collapsed = tree.map((x) => (x.id === 'a' ? { ...x, expanded: false } : x));
    expect(F.visibleOrder(collapsed, list)).toEqual(['TSLA', 'AAPL', 'AMD']);
  });
});

describe('reading folder lists', () => {
  it('cuts cycles, lifts dangling parents, drops duplicate ids and bad symbols', () => {
    const read = F.foldersFromAny([
      { id: 'x', name: 'X', parentId: 'y', symbols: ['AAPL', 'AAPL', 'bad sym', 7] },
      { id: 'y', name: 'Y', parentId: 'x' },
      { id: 'x', name: 'again' },
      { id: 'z', name: 'Z', parentId: 'ghost', items: ['MSFT'], expanded: false },
      { id: 's', parentId: 's' },
      'junk',
    ]);
    expect(read.map((x) => x.id)).toEqual(['x', 'y', 'z', 's']);
    expect(read.find((x) => x.id === 'x')!.items).toEqual(['AAPL']);
    const p = parents(read);
    expect(p.z).toBeNull();
    expect(p.s).toBeNull();
    // Exactly one link of the x ↔ y loop is cut.
    expect([p.x, p.y].filter((v) => v === null)).toHaveLength(1);
    expect(read.find((x) => x.id === 'z')!.expanded).toBe(false);
  });

  it('keeps wire form and local form round-trip equal', () => {
    expect(F.foldersFromAny(F.toWire(tree))).toEqual(tree);
  });
});

describe('folder edits', () => {
  it('adds a symbol once, moves it between folders, and numbers new folders past ids in use', () => {
    let folders = F.addToFolder(F.addToFolder(tree, 'b', 'AMD'), 'b', 'AMD');
    expect(folders.find((x) => x.id === 'b')!.items).toEqual(['TSLA', 'AMD']);
    folders = F.moveSymbol(folders, 'AMD', 'b', 'a');
    expect(folders.find((x) => x.id === 'b')!.items).toEqual(['TSLA']);
    expect(folders.find((x) => x.id === 'a')!.items).toEqual(['MSFT', 'AMD']);
    expect(F.nextFolderId(4, [f('folder-5', null)])).toEqual({ id: 'folder-6', counter: 6 });
  });
});
