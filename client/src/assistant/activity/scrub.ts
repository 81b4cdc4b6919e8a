// Texts the activity feed shows come from the AI and may name the data vendors behind the tools;
// the feed names the kind of data instead. Whole words, any case, in this order.

const REPLACEMENTS: Array<[string[], string]> = [
  [['unusual whales', 'unusualwhales'], 'options-flow data'],
  [['quiver quant', 'quiverquant', 'quiver'], 'congressional & insider data'],
  [['openinsider'], 'insider-filing data'],
  [['capitol trades', 'capitoltrades'], 'congressional-disclosure data'],
  [['defi llama', 'defillama', 'etherscan', 'moralis'], 'on-chain data'],
  [['eodhd', 'polygon.io', 'polygon', 'massive', 'alpaca', 'coingecko'], 'market data'],
  [['benzinga'], 'news data'],
  [['financial modeling prep', 'fmp'], 'fundamentals data'],
  [['finra'], 'short-interest data'],
  [['oecd'], 'macro data'],
  [['openai', 'grok', 'xai'], 'the AI model'],
  [['snaptrade'], 'the brokerage connection'],
];

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** A blank inside a name matches any run of white space, including none. */
const PATTERNS = REPLACEMENTS.map(([names, replacement]) => {
  const alternatives = names.map((name) => name.split(' ').map(escape).join('\\s*'));
  return [new RegExp(`\\b(?:${alternatives.join('|')})\\b`, 'gi'), replacement] as const;
});

export function scrubProviderNames(text: string | null | undefined): string {
  let result = text ?? '';
  for (const [pattern, replacement] of PATTERNS) result = result.replace(pattern, replacement);
  return result;
}
