import { describe, expect, it } from 'vitest';
import { drawdownText, forexPair } from './ExtraSections';
import { fearGreedLabel } from './MoreSections';
import { bareAddress, frequencyText } from './CompanySections';

describe('class rules of the sections', () => {
  it.each([
    ['EURUSD=X', 'EUR', 'USD', 'major'],
    ['EUR/GBP', 'EUR', 'GBP', 'minor'],
    ['usd-try', 'USD', 'TRY', 'exotic'],
    ['GBP_JPY', 'GBP', 'JPY', 'minor'],
  ] as const)('%s is %s/%s, %s', (symbol, base, quote, kind) => {
    expect(forexPair(symbol)).toEqual({ base, quote, kind });
  });

  it.each([
    [25, 'Extreme Fear'],
    [26, 'Fear'],
    [45, 'Fear'],
    [55, 'Neutral'],
    [75, 'Greed'],
    [76, 'Extreme Greed'],
  ])('fear and greed %d reads %s', (value, label) => {
    expect(fearGreedLabel(value)).toBe(label);
  });

  it('writes drawdowns as losses, frequencies by name, and homepages bare', () => {
    expect([drawdownText(0), drawdownText(12.345), drawdownText(undefined)]).toEqual(['0.00%', '-12.35%', '--']);
    expect([1, 2, 4, 12, 3, undefined, 'x'].map(frequencyText)).toEqual(['Annual', 'Semi-Annual', 'Quarterly', 'Monthly', '3x/yr', '--', '--']);
    expect(bareAddress('https://www.apple.com/')).toBe('apple.com');
  });
});
