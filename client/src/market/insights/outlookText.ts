// The outlook's wording rules: its tone from the summary's words, the indicator forms, and the small
// line renderer's parse of the summary into headings, bullets, numbered items, tables and paragraphs.
import { isRecord, num } from '../dashboard/overview';

export type Tone = 'Bullish' | 'Bearish' | 'Mixed' | 'Neutral';

const TONES: Array<[Tone, string[]]> = [
  ['Bullish', ['bullish', 'rally', 'surge', 'strong gains', 'breakout']],
  ['Bearish', ['bearish', 'sell-off', 'selloff', 'decline', 'crash', 'plunge']],
  ['Mixed', ['mixed', 'cautious', 'uncertain', 'volatile', 'choppy']],
  ['Neutral', ['neutral', 'flat', 'sideways', 'range-bound']],
];

export function toneOf(text: string): Tone {
  const lower = text.toLowerCase();
  return TONES.find(([, words]) => words.some((w) => lower.includes(w)))?.[0] ?? 'Neutral';
}

export function vixLabel(level: number): { en: string; es: string } {
  if (level < 15) return { en: 'Low', es: 'Baja' };
  if (level < 20) return { en: 'Normal', es: 'Normal' };
  if (level < 30) return { en: 'Elevated', es: 'Elevada' };
  return { en: 'Fear', es: 'Miedo' };
}

/** The 2s10s spread, given in percentage points, as basis points: 0.26 → "+26bp". */
export function spreadBp(spread: number): string {
  const bp = Math.round(spread * 100);
  return `${bp > 0 ? '+' : ''}${bp}bp`;
}

export const signedPct = (value: number, decimals = 2) => `${value >= 0 ? '+' : ''}${value.toFixed(decimals)}%`;

export interface SectorMove {
  sector: string;
  avgChange: number;
}

/** The three best and three worst sectors by average change. */
export function leadersAndLaggards(list: unknown): { leaders: SectorMove[]; laggards: SectorMove[] } {
  const moves: SectorMove[] = (Array.isArray(list) ? list : [])
    .filter(isRecord)
    .map((s) => ({ sector: typeof s.sector === 'string' ? s.sector : '', avgChange: num(s.avgChange) ?? NaN }))
    .filter((s) => s.sector && Number.isFinite(s.avgChange))
    .sort((a, b) => b.avgChange - a.avgChange);
  return { leaders: moves.slice(0, 3), laggards: moves.slice(-3).reverse() };
}

export type Inline = { bold: boolean; text: string };
export type SummaryBlock =
  | { kind: 'h1' | 'h2' | 'h3' | 'p' | 'bullet'; parts: Inline[] }
  | { kind: 'item'; marker: string; parts: Inline[] }
  | { kind: 'table'; head: Inline[][]; rows: Inline[][][] };

/** Runs enclosed in double asterisks are bold; everything stays plain text. */
export function inlineParts(text: string): Inline[] {
  const parts: Inline[] = [];
  const pieces = text.split('**');
  pieces.forEach((piece, i) => {
    // An unmatched opening "**" stays as written.
    const bold = i % 2 === 1 && i < pieces.length - 1;
    const written = i % 2 === 1 && !bold ? `**${piece}` : piece;
    if (written) parts.push({ bold, text: written });
  });
  return parts;
}

const isTableLine = (line: string) => line.length > 1 && line.startsWith('|') && line.endsWith('|');
const isSeparatorRow = (line: string) => /^[\s|:-]+$/.test(line);
const cells = (line: string) => line.slice(1, -1).split('|').map((c) => inlineParts(c.trim()));

export function parseSummary(text: string): SummaryBlock[] {
  const blocks: SummaryBlock[] = [];
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i].trim();
    if (!line) continue;
    if (isTableLine(line)) {
      const rows: Inline[][][] = [];
      while (i < lines.length && isTableLine(lines[i].trim())) {
        const row = lines[i].trim();
        if (!isSeparatorRow(row)) rows.push(cells(row));
        i += 1;
      }
      i -= 1;
      if (rows.length) blocks.push({ kind: 'table', head: rows[0], rows: rows.slice(1) });
      continue;
    }
    const heading = /^(#{1,3}) (.*)$/.exec(line);
    if (heading) {
      blocks.push({ kind: heading[1].length === 3 ? 'h3' : heading[1].length === 2 ? 'h2' : 'h1', parts: inlineParts(heading[2]) });
      continue;
    }
    if (line.startsWith('- ') || line.startsWith('* ')) {
      blocks.push({ kind: 'bullet', parts: inlineParts(line.slice(2)) });
      continue;
    }
    const item = /^(\d+)\. (.*)$/.exec(line);
    if (item) {
      blocks.push({ kind: 'item', marker: `${item[1]}.`, parts: inlineParts(item[2]) });
      continue;
    }
    blocks.push({ kind: 'p', parts: inlineParts(line) });
  }
  return blocks;
}
