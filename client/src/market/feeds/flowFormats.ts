// The number forms of the flow widgets, which differ from the shared kit's on purpose: premiums and
// open-interest moves read at a glance in one decimal, and growth multiples are capped.
const finite = (value: number | null | undefined): value is number => typeof value === 'number' && Number.isFinite(value);

/** "$1.23B", "$4.6M", "$12.3K" or whole dollars; negative values keep their sign in front. */
export function formatPremium(value: number | null | undefined, missing = '—'): string {
  if (!finite(value)) return missing;
  const size = Math.abs(value);
  const sign = value < 0 ? '-' : '';
  if (size >= 1e9) return `${sign}$${(size / 1e9).toFixed(2)}B`;
  if (size >= 1e6) return `${sign}$${(size / 1e6).toFixed(1)}M`;
  if (size >= 1e3) return `${sign}$${(size / 1e3).toFixed(1)}K`;
  return `${sign}$${Math.round(size)}`;
}

/** Money with its sign always written: "+$1.2M", "−$350K". */
export function formatSignedPremium(value: number | null | undefined, missing = '—'): string {
  if (!finite(value)) return missing;
  return `${value >= 0 ? '+' : '−'}${formatPremium(Math.abs(value))}`;
}

/** "$150" for a whole strike, else two decimals: "$152.50". */
export function formatStrike(value: number | null | undefined, missing = '—'): string {
  if (!finite(value)) return missing;
  return Number.isInteger(value) ? `$${value}` : `$${value.toFixed(2)}`;
}

/** A change of open interest: "+1.25M", "−12.3K", "+850". */
export function formatOiChange(value: number | null | undefined, missing = '—'): string {
  if (!finite(value)) return missing;
  const size = Math.abs(value);
  const sign = value >= 0 ? '+' : '−';
  if (size >= 1e6) return `${sign}${(size / 1e6).toFixed(2)}M`;
  if (size >= 1e3) return `${sign}${(size / 1e3).toFixed(1)}K`;
  return `${sign}${Math.round(size)}`;
}

/** How many times open interest grew: "999×+" from 1000, whole from 10, else one decimal. */
export function formatGrowthMultiple(value: number | null | undefined, missing = '—'): string {
  if (!finite(value)) return missing;
  if (value >= 1000) return '999×+';
  if (value >= 10) return `${Math.round(value)}×`;
  return `${value.toFixed(1)}×`;
}
