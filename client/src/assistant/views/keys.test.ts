// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { digitChip } from './keys';

const press = (key: string, extra: Partial<KeyboardEvent> = {}) => ({ key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, defaultPrevented: false, ...extra });

describe('digit keys pick suggestion chips', () => {
  const body = document.body;
  const field = document.createElement('input');
  const area = document.createElement('textarea');
  const editable = document.createElement('div');
  editable.setAttribute('contenteditable', 'true');
  const inner = document.createElement('span');
  editable.appendChild(inner);
  document.body.append(field, area, editable);

  it.each([
    ['1 with nothing focused picks the first', press('1'), body, false, 0],
    ['3 picks the third', press('3'), body, false, 2],
    ['4 beyond the chips does nothing', press('4'), body, false, null],
    ['0 does nothing', press('0'), body, false, null],
    ['a 1 typed in a field does nothing', press('1'), field, false, null],
    ['a 1 typed in a text area does nothing', press('1'), area, false, null],
    ['a 1 typed in editable text does nothing', press('1'), inner, false, null],
    ['with a dialog open nothing', press('1'), body, true, null],
    ['Ctrl+1 nothing', press('1', { ctrlKey: true }), body, false, null],
    ['Meta+1 nothing', press('1', { metaKey: true }), body, false, null],
    ['Alt+1 nothing', press('1', { altKey: true }), body, false, null],
    ['a press another handler took nothing', press('1', { defaultPrevented: true }), body, false, null],
  ])('%s', (_name, event, focused, dialog, chip) => {
    expect(digitChip(event, 3, focused, dialog)).toBe(chip);
  });
});
