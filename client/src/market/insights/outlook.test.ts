import { describe, expect, it } from 'vitest';
import { readOutlookBlocks, streamOutlook, type OutlookEvent } from './outlookStream';
import { inlineParts, leadersAndLaggards, parseSummary, spreadBp, toneOf, vixLabel } from './outlookText';

describe('outlook blocks', () => {
  it('skips "[DONE]", junk and lines without "data: ", takes the last data line, and keeps the unfinished rest', () => {
    const buffer = [
      'data: [DONE]',
      'data: {not json',
      'event: x\ndata: {"type":"summary_chunk","content":"old"}\ndata: {"type":"summary_chunk","content":"new"}',
      'data:{"type":"summary_chunk","content":"no blank"}',
      'data: {"type":"mystery"}',
      'data: ["a list"]',
      'data: {"type":"data","section":"macro_indicators","data":{"vix":{"level":12}}}',
      'data: {"type":"done","generatedAt":"2026-12-16T11:57:43Z"}',
      'data: {"type":"summary_chunk","content":"unfin',
    ].join('\n\n');
    const { events, rest } = readOutlookBlocks(buffer);
    expect(events).toEqual([
      { type: 'summary_chunk', content: 'new' },
      { type: 'data', section: 'macro_indicators', data: { vix: { level: 12 } } },
      { type: 'done', generatedAt: '2026-12-16T11:57:43Z' },
    ]);
    expect(rest).toBe('data: {"type":"summary_chunk","content":"unfin');
  });

  it('reads an error event, with a text when it carries none', () => {
    expect(readOutlookBlocks('data: {"type":"error","error":"quota"}\n\ndata: {"type":"error"}\n\n').events).toEqual([
      { type: 'error', error: 'quota' },
      { type: 'error', error: 'Failed to load summary' },
    ]);
  });
});

function bodyOf(chunks: string[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      chunks.forEach((c) => controller.enqueue(encoder.encode(c)));
      controller.close();
    },
  });
}

describe('outlook stream', () => {
  it('asks without a token, splits blocks across chunks, and treats the end of the body as done', async () => {
    const seen: OutlookEvent[] = [];
    let init: RequestInit | undefined;
    const fetcher = async (_url: string, given?: RequestInit) => {
      init = given;
      return new Response(bodyOf(['data: {"type":"summary_chunk","con', 'tent":"Hello"}\n\ndata: [DONE]\n\n', 'data: {"type":"summary_chunk","content":" world"}']));
    };
    await streamOutlook((e) => seen.push(e), new AbortController().signal, fetcher);
    expect(seen).toEqual([
      { type: 'summary_chunk', content: 'Hello' },
      { type: 'summary_chunk', content: ' world' },
    ]);
    expect(init?.headers).toEqual({ Accept: 'text/event-stream' });
  });

  it('stops at a terminal event and names a failed status', async () => {
    const seen: OutlookEvent[] = [];
    const fetcher = async () => new Response(bodyOf(['data: {"type":"error","error":"boom"}\n\ndata: {"type":"summary_chunk","content":"late"}\n\n']));
    await streamOutlook((e) => seen.push(e), new AbortController().signal, fetcher);
    expect(seen).toEqual([{ type: 'error', error: 'boom' }]);
    await expect(streamOutlook(() => {}, new AbortController().signal, async () => new Response('x', { status: 502 }))).rejects.toThrow('Market outlook stream: 502');
  });
});

describe('outlook wording', () => {
  it.each([
    ['A broad rally lifted stocks', 'Bullish'],
    ['Stocks in a sell-off after a rally', 'Bullish'],
    ['A sharp Decline in tech', 'Bearish'],
    ['A choppy session', 'Mixed'],
    ['Markets drift sideways', 'Neutral'],
    ['Nothing to say', 'Neutral'],
  ])('%j reads %s', (text, tone) => {
    expect(toneOf(text)).toBe(tone);
  });

  it.each([
    [14.9, 'Low'],
    [15, 'Normal'],
    [20, 'Elevated'],
    [30, 'Fear'],
  ])('VIX %d is %s', (level, label) => {
    expect(vixLabel(level).en).toBe(label);
  });

  it('says the spread in basis points and ranks sectors', () => {
    expect([spreadBp(0.26), spreadBp(-0.451), spreadBp(0)]).toEqual(['+26bp', '-45bp', '0bp']);
    const { leaders, laggards } = leadersAndLaggards([
      { sector: 'A', avgChange: 1 },
      { sector: 'B', avgChange: '-2' },
      { sector: 'C', avgChange: 0.5 },
      { sector: 'D', avgChange: 3 },
      { sector: '', avgChange: 9 },
      { sector: 'E', avgChange: -1 },
      'junk',
    ]);
    expect(leaders.map((s) => s.sector)).toEqual(['D', 'A', 'C']);
    expect(laggards.map((s) => s.sector)).toEqual(['B', 'E', 'C']);
  });

  it('parses the summary into blocks of plain text', () => {
    const text = '## Daily\r\n\n**US:** up <b>1%</b>\n| Indicator | Level |\n|---|:-:|\n| VIX | **17** |\n- one\n* two\n3. three\n### Small\n# Big';
    expect(parseSummary(text)).toEqual([
      { kind: 'h2', parts: [{ bold: false, text: 'Daily' }] },
      { kind: 'p', parts: [{ bold: true, text: 'US:' }, { bold: false, text: ' up <b>1%</b>' }] },
      { kind: 'table', head: [[{ bold: false, text: 'Indicator' }], [{ bold: false, text: 'Level' }]], rows: [[[{ bold: false, text: 'VIX' }], [{ bold: true, text: '17' }]]] },
      { kind: 'bullet', parts: [{ bold: false, text: 'one' }] },
      { kind: 'bullet', parts: [{ bold: false, text: 'two' }] },
      { kind: 'item', marker: '3.', parts: [{ bold: false, text: 'three' }] },
      { kind: 'h3', parts: [{ bold: false, text: 'Small' }] },
      { kind: 'h1', parts: [{ bold: false, text: 'Big' }] },
    ]);
    expect(inlineParts('a **b')).toEqual([{ bold: false, text: 'a ' }, { bold: false, text: '**b' }]);
  });
});
