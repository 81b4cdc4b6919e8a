import { describe, expect, it } from 'vitest';
import { filterSheet, cheatSheetSections } from './cheatSheet';
import { shortcutFor, type KeyPress } from './keys';

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  ...mods,
});

describe('shortcut keys', () => {
  it.each([
    ['Ctrl+K', press('k', { ctrlKey: true }), false, { type: 'palette' }],
    ['Cmd+K', press('K', { metaKey: true }), true, { type: 'palette' }],
    ['Ctrl+? on a layout that types ?', press('?', { ctrlKey: true, shiftKey: true }), false, { type: 'cheat-sheet' }],
    ['Ctrl+Shift+/', press('/', { ctrlKey: true, shiftKey: true }), false, { type: 'cheat-sheet' }],
    ['Ctrl+F elsewhere', press('f', { ctrlKey: true }), false, { type: 'focus-search' }],
    ['Cmd+F on Apple', press('f', { metaKey: true }), true, { type: 'focus-search' }],
    ['Ctrl+F on Apple is the system key', press('f', { ctrlKey: true }), true, null],
    ['Escape', press('Escape'), false, { type: 'escape' }],
    ['Ctrl+Tab', press('Tab', { ctrlKey: true }), false, { type: 'cycle', step: 1 }],
    ['Ctrl+Shift+Tab', press('Tab', { ctrlKey: true, shiftKey: true }), false, { type: 'cycle', step: -1 }],
    ['Cmd+Ctrl+Tab is not a cycle', press('Tab', { ctrlKey: true, metaKey: true }), true, null],
    ['Ctrl+B', press('b', { ctrlKey: true }), false, { type: 'sidebar' }],
    ['Ctrl+J', press('j', { ctrlKey: true }), false, { type: 'chat' }],
    ['Ctrl+I', press('i', { ctrlKey: true }), false, { type: 'focus-chat', newTab: false }],
    ['Ctrl+Shift+I', press('I', { ctrlKey: true, shiftKey: true }), false, { type: 'focus-chat', newTab: true }],
    ['Ctrl+D', press('d', { ctrlKey: true }), false, { type: 'dashboard' }],
    ['Ctrl+P', press('p', { ctrlKey: true }), false, { type: 'portfolio' }],
    ['Ctrl+W', press('w', { ctrlKey: true }), false, { type: 'close-tab' }],
    ['Ctrl+3', press('3', { ctrlKey: true }), false, { type: 'panel', n: 3 }],
    ['Ctrl+0', press('0', { ctrlKey: true }), false, null],
    ['a Cyrillic layout still has the K key', { ...press('л', { ctrlKey: true }), code: 'KeyK' }, false, { type: 'palette' }],
    ['plain k', press('k'), false, null],
    ['Ctrl+Alt+K', press('k', { ctrlKey: true, altKey: true }), false, null],
  ])('%s', (_, keyPress, apple, expected) => {
    expect(shortcutFor(keyPress, apple)).toEqual(expected);
  });
});

describe('cheat sheet search', () => {
  const sections = cheatSheetSections('Ctrl', 'en');

  it('matches descriptions, whole combinations and single keys, and drops empty sections', () => {
    expect(filterSheet(sections, 'ctrl+k').map((s) => [s.title, s.entries.length])).toEqual([
      ['Navigation', 1],
      ['Workspace', 2],
    ]);
    expect(filterSheet(sections, 'PORTFOLIO').flatMap((s) => s.entries.map((e) => e.description))).toEqual([
      'Open portfolio tab',
      'Open Portfolio — Holdings + performance',
    ]);
    expect(filterSheet(sections, 'zzz')).toEqual([]);
  });

  it('lists every global command under its first trigger', () => {
    const jumps = sections.find((s) => s.title === 'Widget jumps')!;
    expect(jumps.entries[0]).toEqual({ combos: [['DASH']], description: 'Open Dashboard — Markets overview' });
    expect(jumps.entries).toHaveLength(13);
  });
});
