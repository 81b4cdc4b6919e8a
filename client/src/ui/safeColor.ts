// Colours that arrive from outside (announcements, answer charts, pins) reach a style only in a
// plain form with nothing else attached, and only as a style property, never as CSS text.

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;
const FUNCTIONAL = /^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*(\d*\.?\d+)\s*)?\)$/i;

/** The colour when it is "#rgb", "#rrggbb", "rgb(r, g, b)" or "rgba(r, g, b, a)" within range; else undefined. */
export function safeColor(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  if (HEX.test(text)) return text;
  const match = FUNCTIONAL.exec(text);
  if (!match) return undefined;
  const [, r, g, b, alpha] = match;
  const isRgba = text.toLowerCase().startsWith('rgba');
  if (isRgba !== (alpha !== undefined)) return undefined;
  if ([r, g, b].some((channel) => Number(channel) > 255)) return undefined;
  if (alpha !== undefined && Number(alpha) > 1) return undefined;
  return text;
}
