import { describe, expect, it } from 'vitest';
import { chipArgs, queryLine, scrubSecretArgs } from './args';
import { isTabularOutput, outputPinKind, resultText, stripMarker } from './output';
import { elapsedText, progressPhrase, quietLevel } from './progress';
import { pillLabel, sourceBadge, toolCategory, toolPhrase } from './toolTable';
import type { ToolStep } from '../state/types';

describe('tool arguments', () => {
  it('drops credentials whatever their case', () => {
    expect(scrubSecretArgs({ symbol: 'AAPL', apiKey: 'a', TOKEN: 'b', key: 'c', Secret: 'd', password: 'e', keyword: 'ok' })).toEqual({
      symbol: 'AAPL',
      keyword: 'ok',
    });
  });

  it.each([
    [{ symbol: 'AAPL', ticker: 'X' }, 'AAPL'],
    [{ ticker: 'MSFT' }, 'MSFT'],
    [{ symbols: ['A', 'B'] }, 'A,B'],
    [{ tickers: ['A', 'B', 'C', 'D'] }, 'A,B+2'],
    [{ symbols: [1, 'ETH'] }, 'ETH'],
    [{ days: 30 }, ''],
    [undefined, ''],
  ])('chip arguments of %j read %s', (args, text) => {
    expect(chipArgs(args as Record<string, unknown> | undefined)).toBe(text);
  });

  it('writes the query line without private or secret keys', () => {
    expect(
      queryLine({ symbol: 'AAPL', days: 30, limit: 5, _trace: 'x', apiKey: 'k', token: 't', tickers: ['A', 'B', 'C', 'D', 'E', 'F'], opts: { a: 1 }, empty: [], interval: '1d', none: null }),
    ).toBe('AAPL · 30d · limit 5 · tickers: A, B, C, D +2 · opts: … · interval: 1d');
  });
});

describe('tool output', () => {
  it.each([
    ['running', '{"bars":[]}', '…'],
    ['failed', '{}', 'failed'],
    ['completed', undefined, 'ok'],
    ['completed', '{"bars":' + JSON.stringify(Array(12).fill({})) + '}', '12 bars'],
    ['completed', '{"data":' + JSON.stringify(Array(12).fill({})) + '}', '12 rows'],
    ['completed', '{"results":[1]}', '1 row'],
    ['completed', '{"series":[{}]}', '1 serie'],
    ['completed', '[1,2,3]', '3 items'],
    ['completed', '[1]', '1 item'],
    ['completed', '{"a":1,"b":2}', '2 fields'],
    ['completed', '42', 'ok'],
    ['completed', '{"price": 1', 'ok'],
    ['completed', '[{"a":1},{"a":2}]\n... [truncated: 4000 chars', '2 items'],
    ['completed', '{"items":[1,2]}\n[truncated]', '2 items'],
    ['completed', '{"x":1}\n[unserializable]', '1 field'],
  ])('a %s step with output %s reads %s', (status, preview, text) => {
    expect(resultText(status, preview)).toBe(text);
  });

  it('strips only a marker on the last line', () => {
    expect(stripMarker('[1]\n... [truncated: size')).toBe('[1]');
    expect(stripMarker('"[truncated] in the middle" ')).toBe('"[truncated] in the middle" ');
  });

  it.each([
    ['[{"a":1}]', true, 'table'],
    ['{"rows":[{"a":1}]}', true, 'table'],
    ['{"bars":[{"close":1}]}', true, 'chart'],
    ['{"series":[]}', false, 'chart'],
    ['[1,2]', false, 'json'],
    ['42', false, 'json'],
    ['{"price":1}', false, 'json'],
  ])('output %s: tabular %s, pins as %s', (preview, tabular, kind) => {
    expect(isTabularOutput(preview)).toBe(tabular);
    expect(outputPinKind(JSON.parse(preview))).toBe(kind);
  });
});

describe('tool table', () => {
  it.each([
    ['get_realtime_price', undefined, 'Pulling live price'],
    ['get_foo_bar', undefined, 'Reading foo bar'],
    ['search_widgets', undefined, 'Reading widgets'],
    ['get_foo', 'Custom label', 'Custom label'],
    ['get_foo', 'x'.repeat(40), 'Reading foo'],
  ])('phrase of %s (%s) is %s', (tool, display, phrase) => {
    expect(toolPhrase(tool, display)).toBe(phrase);
  });

  it.each([
    ['get_realtime_price', 'Real-time market data', 'blue'],
    ['get_moralis_wallet', 'On-chain data', 'cyan'],
    ['get_something', 'Internal', 'neutral'],
  ])('badge of %s', (tool, label, tone) => {
    expect(sourceBadge(tool)).toEqual({ label, tone });
  });

  it.each([
    ['get_insider_trades', 'INSIDERS', 'user-check'],
    ['aapl_rsi', 'TECHNICALS', 'chart-line'],
    ['company_metrics', 'FUNDAMENTALS', 'file-text'],
    ['get_gold_price', 'PRICE', 'activity'],
    ['fetch_news_digest', 'NEWS', 'newspaper'],
    ['compare_assets', 'TECHNICALS', 'chart-line'],
    ['search_web', 'GENERIC', 'search'],
    ['do_something', 'GENERIC', 'activity'],
  ])('category of %s', (tool, category, icon) => {
    expect(toolCategory(tool)).toEqual({ category, icon });
  });

  it.each([
    ['get_technical_summary', undefined, 'technicals'],
    [undefined, 'Fetching real-time price for AAPL', 'price for AAPL'],
    [undefined, 'Loading news for TSLA', 'TSLA'],
    [undefined, 'Checking news sentiment', 'sentiment'],
    [undefined, 'Getting financial symbol data', 'data'],
    [undefined, 'A'.repeat(45), `${'A'.repeat(39)}…`],
  ])('pill label of %s / %s', (tool, display, label) => {
    expect(pillLabel(tool, display)).toBe(label);
  });
});

describe('progress indicator', () => {
  const s = (tool: string, status: string): ToolStep => ({ tool, status });
  const steps = [s('get_realtime_price', 'completed'), s('get_news', 'running'), s('get_chart_data', 'completed'), { tool: 'plan', status: 'running', synthetic: true }];

  it.each([
    [[], false, 0, 'Analyzing your query'],
    [[], false, 9, 'Selecting data sources'],
    [steps, false, 0, 'Scanning market news'],
    [steps, false, 1, 'Reading plan'],
    [[s('get_realtime_price', 'completed')], false, 0, 'Synthesizing results'],
    [[s('get_realtime_price', 'completed')], false, 1, 'Pulling live price'],
    [[s('get_realtime_price', 'completed'), s('get_chart_data', 'completed')], false, 3, 'Loading chart data'],
    [[s('x', 'failed')], false, 2, 'Connecting the dots'],
    [[s('get_realtime_price', 'completed')], true, 2, 'Composing analysis'],
    [[], true, 6, 'Writing response'],
  ])('steps %j, text %s, turn %i say %s', (list, hasText, k, phrase) => {
    expect(progressPhrase(list as ToolStep[], hasText as boolean, k as number)).toBe(phrase);
  });

  it.each([
    [4999, ''],
    [5000, '5s'],
    [59_999, '59s'],
    [65_000, '1m 5s'],
  ])('elapsed %i ms reads %s', (ms, text) => {
    expect(elapsedText(ms)).toBe(text);
  });

  it.each([
    [44_999, 'normal'],
    [45_000, 'slow'],
    [90_000, 'stalled'],
  ])('quiet for %i ms is %s', (ms, level) => {
    expect(quietLevel(ms)).toBe(level);
  });
});
