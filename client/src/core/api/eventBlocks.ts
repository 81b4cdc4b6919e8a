// The server's event streams (chat answers, the daily outlook): blocks split by an empty line, the last
// "data: " line of a block as its payload. What a payload means is each stream's own affair.
const DATA_PREFIX = 'data: ';
const SEPARATOR = '\n\n';

/** The complete blocks in the buffer, and the unfinished rest that waits for the next chunk. */
export function splitStreamBlocks(buffer: string): { blocks: string[]; rest: string } {
  const parts = buffer.split(SEPARATOR);
  const rest = parts.pop() ?? '';
  return { blocks: parts, rest };
}

/** The payload of one block: its last line that starts with "data: ", or null without one. */
export function blockPayload(block: string): string | null {
  let payload: string | null = null;
  for (const line of block.split('\n')) {
    if (line.startsWith(DATA_PREFIX)) payload = line.slice(DATA_PREFIX.length);
  }
  return payload;
}
