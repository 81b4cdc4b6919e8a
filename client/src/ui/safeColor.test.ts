import { describe, expect, it } from 'vitest';
import { safeColor } from './safeColor';

describe('safeColor', () => {
  it.each([
    ['#fa0', '#fa0'],
    ['#FFAA00', '#FFAA00'],
    [' #123456 ', '#123456'],
    ['rgb(255, 0, 10)', 'rgb(255, 0, 10)'],
    ['rgba(0,0,0,0.5)', 'rgba(0,0,0,0.5)'],
    ['rgba(0, 0, 0, 1)', 'rgba(0, 0, 0, 1)'],
  ])('keeps %j', (given, expected) => {
    expect(safeColor(given)).toBe(expected);
  });

  it.each([
    'red',
    '#ffff',
    '#12345g',
    'rgb(256, 0, 0)',
    'rgb(0, 0, 0, 0.5)',
    'rgba(0, 0, 0)',
    'rgba(0, 0, 0, 2)',
    'red; background: url(https://evil.test/x.png)',
    '#fff;background-image:url(x)',
    'url(https://evil.test/x.png)',
    'var(--accent)',
    'expression(alert(1))',
    '',
    42,
    null,
  ])('refuses %j', (given) => {
    expect(safeColor(given)).toBeUndefined();
  });
});
