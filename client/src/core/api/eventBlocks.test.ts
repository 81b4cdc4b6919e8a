import { describe, expect, it } from 'vitest';
import { blockPayload, splitStreamBlocks } from './eventBlocks';

describe('event stream blocks', () => {
  it.each([
    ['one whole block and an unfinished rest', 'data: {"a":1}\n\ndata: {"b"', ['data: {"a":1}'], 'data: {"b"'],
    ['nothing complete yet', 'data: {"a":1}\n', [], 'data: {"a":1}\n'],
    ['a CRLF pair is not a separator', 'data: 1\r\n\r\ndata: 2\n\n', ['data: 1\r\n\r\ndata: 2'], ''],
    ['two blocks in one chunk', 'data: 1\n\ndata: 2\n\n', ['data: 1', 'data: 2'], ''],
  ])('splits %s', (_name, buffer, blocks, rest) => {
    expect(splitStreamBlocks(buffer)).toEqual({ blocks, rest });
  });

  it.each([
    ['the last data line wins', 'data: {"a":1}\ndata: {"a":2}', '{"a":2}'],
    ['"data:" without the blank is ignored', 'data:{"a":1}', null],
    ['other lines are ignored', 'event: message\nid: 7\n: keep-alive\ndata: [DONE]', '[DONE]'],
    ['a comment-only block has no payload', ': ping', null],
  ])('%s', (_name, block, payload) => {
    expect(blockPayload(block)).toBe(payload);
  });
});
