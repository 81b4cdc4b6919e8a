import { describe, expect, it } from 'vitest';
import { applyStreamEvent, endStream } from './reducer';
import { freshTab } from './tabs';
import type { ChatMessage, ChatStreamEvent, ChatTab } from './types';

const NOW = 1_700_000_000_000;

function streamingTab(answer: Partial<ChatMessage> = {}, tab: Partial<ChatTab> = {}): ChatTab {
  return {
    ...freshTab('tab-1'),
    isStreaming: true,
    suggestions: ['old chip'],
    messages: [
      { id: 'q', role: 'user', content: 'Price of AAPL?', timestamp: 1 },
      { id: 'a', role: 'assistant', content: '', timestamp: 1, toolSteps: [], isStreaming: true, ...answer },
    ],
    ...tab,
  };
}

const step = (s: object): ChatStreamEvent => ({ kind: 'tool_step', data: JSON.stringify(s) });

function run(events: ChatStreamEvent[], tab = streamingTab()) {
  let tabs = [tab];
  const live: unknown[] = [];
  let done = false;
  for (const event of events) {
    const out = applyStreamEvent(tabs, 'tab-1', event, NOW);
    tabs = out.tabs;
    if (out.liveStep) live.push(out.liveStep);
    done ||= Boolean(out.done);
  }
  const result = tabs[0];
  return { tab: result, answer: result.messages[result.messages.length - 1], live, done };
}

describe('stream events on a tab', () => {
  it('appends text pieces and stamps the event time', () => {
    const { answer, tab } = run([
      { kind: 'text', text: 'AAPL ' },
      { kind: 'text', text: 'is up.' },
    ]);
    expect(answer.content).toBe('AAPL is up.');
    expect(tab.lastEventAt).toBe(NOW);
  });

  it('merges steps by display name, keeps earlier args and preview, and drops secrets on arrival', () => {
    const { answer, live } = run([
      step({ tool: 'get_realtime_price', displayName: 'Price AAPL', status: 'running', args: { symbol: 'AAPL', apiKey: 'k1', Token: 't', password: 'p' }, toolCallId: 'c1' }),
      step({ tool: 'get_realtime_price', displayName: 'Price MSFT', status: 'running', args: { symbol: 'MSFT' }, toolCallId: 'c2' }),
      step({ tool: 'get_realtime_price', displayName: 'Price AAPL', status: 'completed', output_preview: '{"price":1}' }),
      step({ tool: 'get_realtime_price', displayName: 'Price AAPL', status: 'completed' }),
    ]);
    expect(answer.toolSteps).toEqual([
      { tool: 'get_realtime_price', displayName: 'Price AAPL', status: 'completed', args: { symbol: 'AAPL' }, toolCallId: 'c1', output_preview: '{"price":1}' },
      { tool: 'get_realtime_price', displayName: 'Price MSFT', status: 'running', args: { symbol: 'MSFT' }, toolCallId: 'c2' },
    ]);
    expect(live).toHaveLength(4);
  });

  it('keeps two calls with the same label apart by their call ids', () => {
    const { answer } = run([
      step({ tool: 'get_news', displayName: 'News', status: 'running', toolCallId: 'n1', args: { symbol: 'A' } }),
      step({ tool: 'get_news', displayName: 'News', status: 'running', toolCallId: 'n2', args: { symbol: 'B' } }),
      step({ tool: 'get_news', displayName: 'News', status: 'completed', toolCallId: 'n1' }),
    ]);
    expect(answer.toolSteps?.map((s) => [s.toolCallId, s.status, s.args?.symbol])).toEqual([
      ['n1', 'completed', 'A'],
      ['n2', 'running', 'B'],
    ]);
  });

  it.each([
    ['a synthetic step', { tool: 'plan', synthetic: true }],
    ['a step without tool', { displayName: 'Thinking' }],
  ])('keeps %s on the answer but sends no live item', (_name, record) => {
    const { answer, live } = run([step(record)]);
    expect(answer.toolSteps).toHaveLength(1);
    expect(live).toHaveLength(0);
  });

  it.each([
    ['tool_step', 'not json'],
    ['metadata', '[1]'],
    ['chart_data', '"x"'],
    ['sources', '{"type":"sources","items":[{"title":"no url"}]}'],
  ] as const)('ignores an unusable %s payload without touching the event time', (kind, data) => {
    const before = streamingTab();
    const { tab } = run([{ kind, data } as ChatStreamEvent], before);
    expect(tab).toEqual(before);
  });

  it('appends sources with a text url once each', () => {
    const { answer } = run([
      { kind: 'sources', data: JSON.stringify({ items: [{ url: 'https://a.example/1', title: 'A' }, { url: 5 }, 'x'] }) },
      { kind: 'sources', data: JSON.stringify({ items: [{ url: 'https://a.example/1' }, { url: 'https://b.example/' }] }) },
    ]);
    expect(answer.sources).toEqual([{ url: 'https://a.example/1', title: 'A' }, { url: 'https://b.example/' }]);
  });

  it('replaces metadata and chart data', () => {
    const { answer } = run([
      { kind: 'metadata', data: '{"confidence":0.2}' },
      { kind: 'metadata', data: '{"confidence":0.9,"followUpSuggestions":["a"]}' },
      { kind: 'chart_data', data: '{"symbol":"AAPL"}' },
    ]);
    expect(answer.metadata).toEqual({ confidence: 0.9, followUpSuggestions: ['a'] });
    expect(answer.chartData).toEqual({ symbol: 'AAPL' });
  });

  it('an empty suggestions list clears the chips but leaves the answer its stored ones', () => {
    const { tab, answer } = run([
      { kind: 'suggestions', data: '{"type":"suggestions","items":["One","Two",3]}' },
      { kind: 'suggestions', data: '{"type":"suggestions","items":[]}' },
    ]);
    expect(tab.suggestions).toEqual([]);
    expect(answer.suggestions).toEqual(['One', 'Two']);
  });

  it.each([
    ['done with suggestions and id', '{"done":true,"suggestions":["x","y"],"messageId":"m-9"}', 'm-9', ['x', 'y']],
    ['the end marker keeps the chips it had', '{}', 'a', ['old chip']],
    ['an empty message id keeps the local id', '{"done":true,"messageId":""}', 'a', ['old chip']],
  ])('%s', (_name, data, id, chips) => {
    const { tab, answer, done } = run([{ kind: 'text', text: 'x' }, { kind: 'done', data }]);
    expect(done).toBe(true);
    expect([answer.id, answer.isStreaming, tab.isStreaming, tab.suggestions]).toEqual([id, false, false, chips]);
  });

  it('ignores events for a closed tab or a tab whose last message is a question', () => {
    const tab = { ...streamingTab(), messages: [{ id: 'q', role: 'user' as const, content: 'hi', timestamp: 1 }] };
    expect(applyStreamEvent([tab], 'tab-1', { kind: 'text', text: 'x' }, NOW).tabs[0]).toBe(tab);
    expect(applyStreamEvent([tab], 'tab-gone', { kind: 'text', text: 'x' }, NOW).tabs[0]).toBe(tab);
  });

  it.each([
    ['an error with no text becomes the text', '', 'No internet connection', 'Error: No internet connection'],
    ['an error after text keeps the partial answer', 'Partial', 'network', 'Partial'],
    ['the end of the body keeps the text', 'All of it', undefined, 'All of it'],
  ])('%s', (_name, content, error, shown) => {
    const [tab] = endStream([streamingTab({ content })], 'tab-1', error);
    const answer = tab.messages[1];
    expect([answer.content, answer.isStreaming, tab.isStreaming, tab.abortController]).toEqual([shown, false, false, null]);
  });
});
