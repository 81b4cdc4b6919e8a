// The header's price forms: forex as a plain number, everything else as money, decimals by class.
import { classDecimals, formatFixed } from '../../ui';
import type { AssetClass } from '../../market';

const moneyForms = new Map<string, Intl.NumberFormat>();

function moneyForm(currency: string, decimals: number): Intl.NumberFormat {
  const key = `${currency}|${decimals}`;
  let form = moneyForms.get(key);
  if (!form) {
    try {
      form = new Intl.NumberFormat('en-US', { style: 'currency', currency, minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    } catch {
      form = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    }
    moneyForms.set(key, form);
  }
  return form;
}

export function priceText(value: number, type: AssetClass, currency?: string | null): string {
  const decimals = classDecimals(type, value);
  if (type === 'FOREX') return formatFixed(value, decimals);
  const code = /^[A-Za-z]{3}$/.test(currency ?? '') ? (currency as string).toUpperCase() : 'USD';
  return moneyForm(code, decimals).format(value);
}

export function signedText(value: number, decimals: number): string {
  return `${value >= 0 ? '+' : ''}${formatFixed(value, decimals)}`;
}
