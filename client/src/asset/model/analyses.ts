// The analyses the panel can ask the AI for: which kinds each asset class offers, which a section
// suggests, and the question each kind sends.
import type { AssetClass } from '../../market';

export const ANALYSIS_KINDS = [
  'technical',
  'market-structure',
  'fundamentals',
  'valuation',
  'risk',
  'trading-setup',
  'market-context',
  'earnings',
  'analyst-consensus',
  'crypto-market',
  'order-flow',
  'forex-macro',
  'performance',
  'supply-demand',
  'overview',
] as const;
export type AnalysisKind = (typeof ANALYSIS_KINDS)[number];

export const KINDS_BY_CLASS: Record<AssetClass, AnalysisKind[]> = {
  STOCK: ['overview', 'technical', 'market-structure', 'fundamentals', 'valuation', 'trading-setup', 'risk', 'earnings', 'analyst-consensus', 'market-context', 'performance'],
  CRYPTO: ['overview', 'technical', 'market-structure', 'crypto-market', 'order-flow', 'trading-setup', 'risk', 'performance'],
  FOREX: ['overview', 'technical', 'market-structure', 'forex-macro', 'trading-setup', 'risk', 'performance'],
  COMMODITY: ['overview', 'technical', 'market-structure', 'supply-demand', 'trading-setup', 'risk', 'market-context', 'performance'],
};

const SECTION_LISTS: Partial<Record<AnalysisKind, AnalysisKind[]>> = {
  'trading-setup': ['trading-setup', 'technical', 'risk', 'market-context', 'overview'],
  fundamentals: ['fundamentals', 'valuation', 'earnings', 'overview'],
  earnings: ['earnings', 'analyst-consensus', 'fundamentals', 'overview'],
  'analyst-consensus': ['analyst-consensus', 'earnings', 'valuation', 'overview'],
  technical: ['technical', 'trading-setup', 'risk', 'overview'],
  performance: ['performance', 'technical', 'risk', 'overview'],
};

/** The kinds a section's "More analyses" menu offers, its own first. */
export function sectionKinds(kind: AnalysisKind): AnalysisKind[] {
  return SECTION_LISTS[kind] ?? (kind === 'overview' ? ['overview'] : [kind, 'overview']);
}

interface Prompt {
  /** The class the kind belongs to, when it is meant for one class only. */
  fixedClass?: AssetClass;
  task: string;
  lead?: string;
  topics: Array<[string, string]>;
  closing: string;
}

const PROMPTS: Record<AnalysisKind, Prompt> = {
  technical: {
    task: 'Perform a technical analysis of {symbol}.',
    topics: [
      ['Trend Structure', 'primary and secondary trend, higher highs/lows or lower highs/lows'],
      ['Key Levels', 'the most important support and resistance levels'],
      ['Momentum', 'RSI reading and MACD signal'],
      ['Moving Averages', 'price against the 20, 50 and 200-day averages and their alignment'],
      ['Volume', 'whether volume confirms the move'],
      ['Bollinger Band', 'position within the bands and volatility state'],
    ],
    closing: 'End with a Directional Bias, the Key Level to Watch and the Invalidation Level.',
  },
  'market-structure': {
    task: 'Analyze the market structure of {symbol}.',
    topics: [
      ['Trend Structure', 'swing highs and lows and what they say about the trend'],
      ['Structure Breaks', 'recent breaks of structure and changes of character'],
      ['Fair Value Gaps', 'unfilled gaps and their distance from the price'],
      ['Key Levels', 'previous day and week highs and lows, major swing levels'],
      ['Structural Bias', 'the bias the structure supports'],
    ],
    closing: 'Confirm the reading with RSI and the moving averages, and present breaks and gaps as observations, not trading signals.',
  },
  fundamentals: {
    fixedClass: 'STOCK',
    task: 'Analyze the fundamentals of {symbol}.',
    topics: [
      ['Growth', 'revenue and earnings growth trend'],
      ['Profitability', 'gross, operating and net margins'],
      ['Cash Flow', 'operating and free cash flow quality'],
      ['Balance Sheet', 'debt, liquidity and solvency'],
      ['Capital Allocation', 'buybacks, dividends, investment'],
      ['Quality Signals', 'returns on capital and consistency'],
    ],
    closing: 'Highlight any red flags or catalysts.',
  },
  valuation: {
    fixedClass: 'STOCK',
    task: 'Assess the valuation of {symbol}.',
    topics: [
      ['Relative Valuation', 'multiples against the sector median, the 5-year average and 2–3 named peers'],
      ['Growth-Adjusted View', 'PEG and growth-adjusted multiples'],
      ['Fair Value Estimate', 'a fair value range with its method'],
      ['Margin of Safety', 'distance between price and fair value'],
    ],
    closing: 'Give a verdict: Overvalued, Fairly Valued or Undervalued.',
  },
  risk: {
    task: 'Assess the risks of holding {symbol}.',
    topics: [
      ['Downside Scenarios', 'bear case and its probability'],
      ['Volatility Profile', 'realised volatility and drawdowns'],
      ['Event Risk Calendar', 'upcoming events that could move the price'],
      ['Sector/Macro Headwinds', 'pressures from the sector and the economy'],
      ['Concentration Risk', 'dependence on few products, clients or markets'],
      ['Liquidity Risk', 'trading volume and spread'],
    ],
    closing: 'Give an overall risk rating: Low, Medium, High or Elevated.',
  },
  'trading-setup': {
    task: 'Build a trading setup for {symbol}.',
    lead: 'Structure the setup as follows:',
    topics: [
      ['Trade Type', 'swing, position or day trade'],
      ['Directional Bias', 'long, short or neutral'],
      ['Entry Zone', 'the price range to enter'],
      ['Stop-Loss', 'where the idea is wrong'],
      ['Targets (T1–T3)', 'three profit targets'],
      ['Risk/Reward', 'the ratio to each target'],
      ['Position Sizing', '1–5 % of the portfolio'],
      ['Key Conditions', 'what must hold for the setup to stay valid'],
    ],
    closing: 'If there is no clean setup right now, say so.',
  },
  'market-context': {
    task: 'Place {symbol} in the current market context.',
    topics: [
      ['Macro Regime', 'the current macro backdrop'],
      ['Correlation Analysis', 'how it moves with indices and peers'],
      ['Relative Strength', 'against its sector and the market'],
      ['Institutional Flow', 'signs of accumulation or distribution'],
      ['Macro Sensitivity', 'rates, dollar and growth exposure'],
      ['Divergences', 'where it departs from its usual drivers'],
    ],
    closing: 'Conclude whether the context is a tailwind or a headwind.',
  },
  earnings: {
    fixedClass: 'STOCK',
    task: 'Analyze the earnings of {symbol}.',
    topics: [
      ['Recent Results', 'EPS and revenue against estimates'],
      ['Guidance', 'what management expects'],
      ['Estimate Revisions', 'direction of analyst revisions'],
      ['Margin Trajectory', 'how margins are moving'],
      ['Quality of Beat', 'operational or one-off'],
      ['Next Quarter Preview', 'what to watch in the next report'],
    ],
    closing: 'Rate the earnings momentum: Accelerating, Stable, Decelerating or Deteriorating.',
  },
  'analyst-consensus': {
    fixedClass: 'STOCK',
    task: 'Review the analyst consensus on {symbol}.',
    topics: [
      ['Rating Distribution', 'buy, hold and sell counts'],
      ['Price Target Range', 'high, low, consensus and median targets against the price'],
      ['Recent Changes', 'upgrades, downgrades and target moves'],
      ['Consensus Reliability', 'how well analysts have called this stock'],
      ['Estimate Spread', 'how far apart the estimates are'],
    ],
    closing: 'Conclude what the consensus implies for the stock.',
  },
  'crypto-market': {
    fixedClass: 'CRYPTO',
    task: 'Analyze the market dynamics of {symbol}.',
    topics: [
      ['Market Position', 'rank, market cap and dominance'],
      ['Supply Dynamics', 'circulating, total and maximum supply'],
      ['Exchange Flows', 'inflows and outflows of exchanges'],
      ['Whale Activity', 'large holder moves'],
      ['Correlation', 'with bitcoin and risk assets'],
      ['Network Metrics', 'activity and usage'],
    ],
    closing: 'Conclude with the outlook the on-chain picture supports.',
  },
  'order-flow': {
    fixedClass: 'CRYPTO',
    task: 'Analyze the order flow of {symbol}.',
    topics: [
      ['Depth Analysis', 'depth on each side of the book'],
      ['Liquidity Zones', 'where liquidity clusters'],
      ['Spread Quality', 'spread and its stability'],
      ['Price Impact', 'cost of moving the price'],
      ['Spoofing/Layering', 'signs of fake orders'],
    ],
    closing: 'Conclude with Buying Pressure, Selling Pressure or Balanced.',
  },
  'forex-macro': {
    fixedClass: 'FOREX',
    task: 'Analyze the macro drivers of {symbol}.',
    topics: [
      ['Rate Differential', 'policy rates and yields of both currencies'],
      ['Central Bank Stance', 'the path each central bank signals'],
      ['Economic Data', 'growth, inflation and jobs'],
      ['Carry Trade', 'carry attractiveness'],
      ['Positioning', 'speculative positioning'],
      ['Geopolitical', 'political risks for either currency'],
    ],
    closing: 'Give a Bullish, Bearish or Neutral view with the main driver for the next 1–3 months.',
  },
  performance: {
    task: 'Review the performance of {symbol}.',
    topics: [
      ['Returns', 'returns over several timeframes'],
      ['Drawdown', 'the largest declines and recovery'],
      ['Volatility', 'realised volatility'],
      ['Risk-Adjusted', 'Sharpe and similar ratios'],
      ['Benchmark Comparison', 'against its benchmark'],
      ['Momentum Score', 'the strength of the current trend'],
    ],
    closing: 'Conclude how the performance compares and where it is heading.',
  },
  'supply-demand': {
    fixedClass: 'COMMODITY',
    task: 'Analyze supply and demand for {symbol}.',
    topics: [
      ['Inventory', 'stock levels against their average'],
      ['Production', 'output trends'],
      ['Demand Drivers', 'what drives consumption'],
      ['Seasonality', 'seasonal patterns'],
      ['Geopolitical Supply Risk', 'supply at risk'],
      ['Forward Curve', 'contango or backwardation'],
      ['Speculative Positioning', 'what speculators hold'],
    ],
    closing: 'Conclude whether higher or lower prices are likely over the next 1–3 months.',
  },
  overview: {
    task: 'Give a full overview of {symbol}.',
    lead: 'Cover the most critical aspects:',
    topics: [
      ['Price Action', 'recent trend and levels'],
      ['Momentum', 'RSI, MACD and moving averages'],
      ['Fundamentals', 'the key figures for this asset'],
      ['Catalysts', 'what could move it next'],
      ['Risk/Reward', 'the balance from here'],
    ],
    closing: 'End with a Bullish, Bearish or Neutral view and a one-line thesis for the next 2–4 weeks.',
  },
};

/** The question of one kind about one symbol; an unknown kind asks for the overview. */
export function analysisPrompt(kind: string, symbol: string, type: AssetClass): string {
  const prompt = PROMPTS[kind as AnalysisKind] ?? PROMPTS.overview;
  const cls = prompt.fixedClass ?? type;
  const topics = prompt.topics.map(([name, about], i) => `${i + 1}. **${name}**: ${about}`);
  return [
    `[Context: ${symbol} (${cls})]`,
    '',
    prompt.task.replace('{symbol}', symbol),
    prompt.lead ?? 'Cover these areas:',
    ...topics,
    prompt.closing,
  ].join('\n');
}

/** The model text of an analysis: the on-screen block (when there is one), a blank line, and the question. */
export function analysisModelText(block: string, question: string): string {
  return block ? `${block}\n\n${question}` : question;
}
