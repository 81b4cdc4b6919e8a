// Margin rows over the latest four quarters, oldest first, each bar scaled to the largest absolute
// margin of all rows.
import { num, type Rec } from './records';

export interface MarginRow {
  label: 'Gross Margin' | 'Operating Margin' | 'Net Margin' | 'FCF Margin';
  /** Oldest to newest; null where a period lacks the figures. */
  values: Array<number | null>;
  latest: number | null;
}

const RATIOS: Array<[MarginRow['label'], string]> = [
  ['Gross Margin', 'grossProfit'],
  ['Operating Margin', 'operatingIncome'],
  ['Net Margin', 'netIncome'],
  ['FCF Margin', 'freeCashFlow'],
];

export function marginRows(financials: readonly Rec[]): { rows: MarginRow[]; scale: number } {
  const periods = financials.slice(0, 4).reverse();
  const rows: MarginRow[] = [];
  for (const [label, field] of RATIOS) {
    const values = periods.map((p) => {
      const revenue = num(p.revenue);
      const part = num(p[field]);
      return revenue && part !== undefined ? (part / revenue) * 100 : null;
    });
    if (values.every((v) => v === null)) continue;
    rows.push({ label, values, latest: values[values.length - 1] });
  }
  const scale = Math.max(0, ...rows.flatMap((r) => r.values.map((v) => Math.abs(v ?? 0))));
  return { rows, scale };
}

/** A bar's colour: green when not negative and not lower than the one before it. */
export const marginRising = (values: Array<number | null>, i: number): boolean => {
  const value = values[i];
  if (value === null || value < 0) return false;
  const before = i > 0 ? values[i - 1] : null;
  return before === null || value >= before;
};
