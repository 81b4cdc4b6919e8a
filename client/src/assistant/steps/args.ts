// Tool arguments as the chat keeps and shows them. Credentials that a tool call may echo never
// reach the store, the saved tabs or the screen.
const SECRET_ARGS = new Set(['apikey', 'token', 'key', 'secret', 'password']);

/** The arguments without any whose name is a credential (any case). */
export function scrubSecretArgs(args: Record<string, unknown>): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(args)) {
    if (!SECRET_ARGS.has(name.toLowerCase())) kept[name] = value;
  }
  return kept;
}

const text = (value: unknown) => (typeof value === 'string' && value ? value : undefined);
const texts = (value: unknown) => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);

/** The symbols a chip names: the symbol or ticker, else the first two of the lists with the rest counted. */
export function chipArgs(args: Record<string, unknown> | undefined): string {
  if (!args) return '';
  const single = text(args.symbol) ?? text(args.ticker);
  if (single) return single;
  const list = texts(args.symbols).length > 0 ? texts(args.symbols) : texts(args.tickers);
  if (list.length === 0) return '';
  const shown = list.slice(0, 2).join(',');
  return list.length > 2 ? `${shown}+${list.length - 2}` : shown;
}

/** The "Query" line of a step's pill: every shown argument in its short form, joined with " · ". */
export function queryLine(args: Record<string, unknown> | undefined): string {
  if (!args) return '';
  const parts: string[] = [];
  for (const [key, value] of Object.entries(args)) {
    if (key.startsWith('_') || key === 'apiKey' || key === 'token' || SECRET_ARGS.has(key.toLowerCase())) continue;
    if (value === undefined || value === null || value === '') continue;
    if (Array.isArray(value)) {
      if (value.length === 0) continue;
      const rest = value.length > 4 ? ` +${value.length - 4}` : '';
      parts.push(`${key}: ${value.slice(0, 4).map(String).join(', ')}${rest}`);
    } else if (typeof value === 'object') {
      parts.push(`${key}: …`);
    } else if (key === 'days') {
      parts.push(`${String(value)}d`);
    } else if (key === 'limit') {
      parts.push(`limit ${String(value)}`);
    } else if (key === 'symbol' || key === 'ticker') {
      parts.push(String(value));
    } else {
      parts.push(`${key}: ${String(value)}`);
    }
  }
  return parts.join(' · ');
}

/** The ticker a live activity item carries: upper case, at most 32 characters. */
export function activityTicker(args: Record<string, unknown> | undefined): string | undefined {
  if (!args) return undefined;
  const found = text(args.symbol) ?? text(args.ticker) ?? texts(args.symbols)[0] ?? texts(args.tickers)[0];
  return found ? found.toUpperCase().slice(0, 32) : undefined;
}
