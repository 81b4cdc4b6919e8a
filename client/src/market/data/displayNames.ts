import type { MarketConfig, RegionalStock } from './types';

function regionalStock(config: MarketConfig | undefined, symbol: string, regions?: string[]): RegionalStock | undefined {
  const lists = config?.regionalStocks ?? {};
  const names = regions ?? Object.keys(lists);
  for (const region of names) {
    const found = lists[region]?.find((s) => s.symbol.toUpperCase() === symbol.toUpperCase());
    if (found) return found;
  }
  return undefined;
}

/** Ticker to show: numeric exchange codes become the stock's short name; suffixes go, share classes stay. */
export function displayTicker(symbol: string, config?: MarketConfig): string {
  const dot = symbol.indexOf('.');
  const head = dot >= 0 ? symbol.slice(0, dot) : symbol;
  const tail = dot >= 0 ? symbol.slice(dot + 1) : '';
  if (/^\d/.test(head)) {
    const stock = regionalStock(config, symbol);
    if (stock) return (stock.shortName || stock.name).toUpperCase();
  }
  if (dot >= 0 && tail.length === 1) return symbol.toUpperCase();
  return head.toUpperCase();
}

/** "SAP XETRA" for SAP.XETRA; none for plain or share-class symbols. */
export function equityLabel(symbol: string): string | undefined {
  const dot = symbol.indexOf('.');
  if (dot < 0) return undefined;
  const tail = symbol.slice(dot + 1);
  if (tail.length < 2) return undefined;
  return `${symbol.slice(0, dot)} ${tail.toUpperCase()}`;
}

export function equityHeadline(symbol: string, exchangeName?: string, currency?: string): string | undefined {
  const label = equityLabel(symbol);
  if (!label) return undefined;
  let text = `${label} Equity`;
  if (exchangeName) text += ` · ${exchangeName}`;
  if (currency) text += ` · ${currency}`;
  return text;
}

const REGIONAL_CODE = /\b\d{3,6}\.[A-Z]{2,5}\b/g;

/** Names the regional stock codes in a text: "Tencent (0700.HK)" the first time, "Tencent" after. */
export function nameRegionalStocks(text: string, config?: MarketConfig): string {
  const seen = new Set<string>();
  return text.replace(REGIONAL_CODE, (code) => {
    const stock = regionalStock(config, code, ['EU', 'ASIA', 'LATAM']);
    if (!stock) return code;
    const name = stock.shortName || stock.name;
    if (seen.has(code)) return name;
    seen.add(code);
    return `${name} (${code})`;
  });
}
