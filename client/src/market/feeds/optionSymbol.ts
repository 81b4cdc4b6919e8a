// Option contract symbols in the listed form: root, expiry as YYMMDD, C or P, and the strike in
// thousandths over eight digits (AAPL250117C00150000 is the 150 call of 17 January 2025).
export interface OptionContract {
  root: string;
  expiry: string;
  side: 'call' | 'put';
  strike: number;
}

const FORM = /^([A-Z0-9]{1,6})(\d{2})(\d{2})(\d{2})([CP])(\d{8})$/;

export function parseOptionSymbol(raw: unknown): OptionContract | null {
  if (typeof raw !== 'string') return null;
  const match = FORM.exec(raw.trim().toUpperCase());
  if (!match) return null;
  const [, root, year, month, day, side, strike] = match;
  const m = Number(month);
  const d = Number(day);
  if (m < 1 || m > 12 || d < 1 || d > 31) return null;
  return { root, expiry: `20${year}-${month}-${day}`, side: side === 'C' ? 'call' : 'put', strike: Number(strike) / 1000 };
}
