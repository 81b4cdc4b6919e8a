import { describe, expect, it } from 'vitest';
import { chatEvents, parsePayload } from './blocks';

describe('stream blocks', () => {
  it.each([
    ['[DONE]', '[DONE]'],
    ['not json', null],
    ['[1,2]', null],
    ['"text"', null],
    ['{"content":"x"}', { content: 'x' }],
  ])('reads the payload %s', (payload, expected) => {
    expect(parsePayload(payload)).toEqual(expected);
  });

  it.each([
    ['end marker', '[DONE]', [['done', '{}']]],
    [
      'a step and text in one object, step first',
      { content: 'Hi', toolStep: { tool: 'get_realtime_price' } },
      [
        ['tool_step', '{"tool":"get_realtime_price"}'],
        ['text', 'Hi'],
      ],
    ],
    [
      'every field in the fixed order',
      { error: 'boom', done: true, content: 'x', chartData: { bars: [] }, structuredMetadata: { confidence: 1 }, toolStep: {} },
      [
        ['tool_step', '{}'],
        ['metadata', '{"confidence":1}'],
        ['chart_data', '{"bars":[]}'],
        ['text', 'x'],
        ['done', '{"error":"boom","done":true,"content":"x","chartData":{"bars":[]},"structuredMetadata":{"confidence":1},"toolStep":{}}'],
        ['text', '\n\nError: boom'],
      ],
    ],
    ['a disclaimer stops the object there', { type: 'disclaimer', content: 'legal', done: true }, [['disclaimer', '{"type":"disclaimer","content":"legal","done":true}']]],
    ['empty or non-text content is no text', { content: '' }, []],
    ['numeric content is no text', { content: 5 }, []],
    ['done must be exactly true', { done: 'true' }, []],
    ['sources keep the whole object', { type: 'sources', items: [] }, [['sources', '{"type":"sources","items":[]}']]],
  ])('turns %s into events', (_name, payload, expected) => {
    const events = chatEvents(payload as never).map((e) => [e.kind, e.kind === 'text' ? e.text : e.data]);
    expect(events).toEqual(expected);
  });
});
