// How good each risk figure is, the correlation colour bands and the sector colours. The bounds are
// part of the product's meaning: a value exactly on a bound belongs to the band named below.

export type Level = 'good' | 'warn' | 'bad';

export type RiskCard = 'sharpe' | 'sortino' | 'maxDrawdown' | 'volatility' | 'beta' | 'alpha' | 'treynor' | 'rSquared';

/** Higher is better: above `good` is good, below `bad` is bad, both bounds themselves warn. */
const higher = (good: number, bad: number) => (v: number): Level => (v > good ? 'good' : v < bad ? 'bad' : 'warn');
/** Lower is better: below `good` is good, above `bad` is bad, both bounds themselves warn. */
const lower = (good: number, bad: number) => (v: number): Level => (v < good ? 'good' : v > bad ? 'bad' : 'warn');

export const RISK_LEVEL: Record<RiskCard, (value: number) => Level> = {
  sharpe: higher(1, 0),
  sortino: higher(1.5, 0),
  maxDrawdown: lower(10, 20),
  volatility: lower(15, 30),
  // 0.8 and 1.2 are still good; 1.5 and 0.3 are still only a warning.
  beta: (v) => (v >= 0.8 && v <= 1.2 ? 'good' : v > 1.5 || v < 0.3 ? 'bad' : 'warn'),
  alpha: higher(2, -2),
  treynor: higher(10, 0),
  rSquared: (v) => (v >= 70 ? 'good' : v < 40 ? 'bad' : 'warn'),
};

export type CorrelationBand = 'strong' | 'moderate' | 'neutral' | 'inverse' | 'strongInverse';

export function correlationBand(r: number): CorrelationBand {
  if (r >= 0.7) return 'strong';
  if (r >= 0.3) return 'moderate';
  if (r >= -0.3) return 'neutral';
  if (r >= -0.7) return 'inverse';
  return 'strongInverse';
}

export const CORRELATION_COLOURS: Record<CorrelationBand, string> = {
  strong: '#ef4444',
  moderate: '#f59e0b',
  neutral: '#9fb0c8',
  inverse: '#38bdf8',
  strongInverse: '#22c55e',
};

const SECTOR_COLOURS: Record<string, string> = {
  Technology: '#38bdf8',
  Healthcare: '#22c55e',
  'Financial Services': '#f59e0b',
  'Consumer Cyclical': '#e879f9',
  'Communication Services': '#818cf8',
  Energy: '#ef4444',
  Industrials: '#94a3b8',
  'Consumer Defensive': '#e8d5a3',
  'Real Estate': '#fb923c',
  Utilities: '#2dd4bf',
  'Basic Materials': '#a78bfa',
  Unknown: '#52525b',
};

export const sectorColour = (sector: string): string => SECTOR_COLOURS[sector] ?? '#787b86';

/** Sectors are worth showing only when at least one is known. */
export function showsSectors(sectors: readonly { sector: string }[]): boolean {
  return sectors.length > 0 && sectors.some((s) => s.sector !== 'Unknown');
}

/** The matrix is worth showing from two symbols up. */
export function showsCorrelation(matrix: { symbols: readonly string[]; matrix: readonly (readonly number[])[] }): boolean {
  return matrix.symbols.length >= 2 && matrix.matrix.length > 0;
}
