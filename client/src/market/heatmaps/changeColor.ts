// Tile colours by percentage change, and the text colour that stays readable on them.

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

export const NEUTRAL = '#374151';
const GREEN_LIGHT: Rgb = { r: 0x86, g: 0xef, b: 0xac };
const GREEN_DARK: Rgb = { r: 0x16, g: 0xa3, b: 0x4a };
const RED_LIGHT: Rgb = { r: 0xfc, g: 0xa5, b: 0xa5 };
const RED_DARK: Rgb = { r: 0xdc, g: 0x26, b: 0x26 };
const NEUTRAL_BAND = 0.05;

// Math.round rounds halves up for positive numbers, which all channels are.
const mix = (from: Rgb, to: Rgb, t: number): Rgb => ({
  r: Math.round(from.r + (to.r - from.r) * t),
  g: Math.round(from.g + (to.g - from.g) * t),
  b: Math.round(from.b + (to.b - from.b) * t),
});

/** Green for gains, red for losses, deeper up to the cap; the neutral grey within ±0.05. */
export function changeColor(percent: number, cap = 3): Rgb | typeof NEUTRAL {
  const value = Number.isFinite(percent) ? percent : 0;
  const clamped = Math.max(-cap, Math.min(cap, value));
  const t = Math.abs(clamped) / cap;
  if (clamped > NEUTRAL_BAND) return mix(GREEN_LIGHT, GREEN_DARK, t);
  if (clamped < -NEUTRAL_BAND) return mix(RED_LIGHT, RED_DARK, t);
  return NEUTRAL;
}

export const cssColor = (colour: Rgb | typeof NEUTRAL) => (typeof colour === 'string' ? colour : `rgb(${colour.r}, ${colour.g}, ${colour.b})`);

/** Dark text on light fills, white on dark ones and always on the neutral fill. */
export function textColorOn(colour: Rgb | typeof NEUTRAL): string {
  if (typeof colour === 'string') return '#ffffff';
  return 0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b > 160 ? '#0f172a' : '#ffffff';
}
