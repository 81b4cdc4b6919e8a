import { describe, expect, it } from 'vitest';
import { menuPosition } from './menuPosition';

describe('context menu position', () => {
  const size = { width: 160, height: 100 };
  const viewport = { width: 800, height: 600 };
  it.each([
    ['opens at the pointer when it fits', { x: 100, y: 100 }, { left: 100, top: 100 }],
    ['opens to the left near the right edge', { x: 750, y: 100 }, { left: 590, top: 100 }],
    ['opens upwards near the bottom', { x: 100, y: 550 }, { left: 100, top: 450 }],
    ['stays 4 px inside when flipping would pass the left edge', { x: 100, y: 100 }, { left: 4, top: 100 }, { width: 150, height: 600 }],
  ])('%s', (_name, pointer, expected, view = viewport) => {
    expect(menuPosition(pointer, size, view)).toEqual(expected);
  });
});
