import { describe, expect, it } from 'vitest';
import { correlationBand, RISK_LEVEL, sectorColour, showsCorrelation, showsSectors, type RiskCard } from './risk';

describe('risk levels on and around their bounds', () => {
  const cases: [RiskCard, number, string][] = [
    ['sharpe', 1.01, 'good'], ['sharpe', 1, 'warn'], ['sharpe', 0, 'warn'], ['sharpe', -0.01, 'bad'],
    ['sortino', 1.6, 'good'], ['sortino', 1.5, 'warn'], ['sortino', 0, 'warn'], ['sortino', -1, 'bad'],
    ['maxDrawdown', 9.9, 'good'], ['maxDrawdown', 10, 'warn'], ['maxDrawdown', 20, 'warn'], ['maxDrawdown', 20.1, 'bad'],
    ['volatility', 14, 'good'], ['volatility', 15, 'warn'], ['volatility', 30, 'warn'], ['volatility', 31, 'bad'],
    ['beta', 0.8, 'good'], ['beta', 1.2, 'good'], ['beta', 1.3, 'warn'], ['beta', 1.5, 'warn'], ['beta', 0.3, 'warn'],
    ['beta', 1.51, 'bad'], ['beta', 0.29, 'bad'],
    ['alpha', 2.1, 'good'], ['alpha', 2, 'warn'], ['alpha', -2, 'warn'], ['alpha', -2.1, 'bad'],
    ['treynor', 11, 'good'], ['treynor', 10, 'warn'], ['treynor', 0, 'warn'], ['treynor', -1, 'bad'],
    ['rSquared', 70, 'good'], ['rSquared', 69.9, 'warn'], ['rSquared', 40, 'warn'], ['rSquared', 39.9, 'bad'],
  ];
  it.each(cases)('%s %d is %s', (card, value, level) => {
    expect(RISK_LEVEL[card](value)).toBe(level);
  });
});

describe('correlation and sectors', () => {
  it.each([
    [1, 'strong'], [0.7, 'strong'], [0.69, 'moderate'], [0.3, 'moderate'], [0.29, 'neutral'], [-0.3, 'neutral'],
    [-0.31, 'inverse'], [-0.7, 'inverse'], [-0.71, 'strongInverse'],
  ])('r = %d is %s', (r, band) => {
    expect(correlationBand(r)).toBe(band);
  });

  it('hides a one-symbol matrix and a sector list of only Unknown', () => {
    expect(showsCorrelation({ symbols: ['A'], matrix: [[1]] })).toBe(false);
    expect(showsCorrelation({ symbols: ['A', 'B'], matrix: [[1, 0.2], [0.2, 1]] })).toBe(true);
    expect(showsSectors([{ sector: 'Unknown' }, { sector: 'Unknown' }])).toBe(false);
    expect(showsSectors([{ sector: 'Unknown' }, { sector: 'Energy' }])).toBe(true);
    expect(showsSectors([])).toBe(false);
  });

  it('colours named sectors and falls back to grey', () => {
    expect(sectorColour('Financial Services')).toBe('#f59e0b');
    expect(sectorColour('Shipping')).toBe('#787b86');
  });
});
