// Splits markdown into its top-level blocks, so that a growing text (a streamed answer) re-parses and
// re-renders only its last block. A block is final once another block has begun after it: nothing that
// arrives later can change how it reads. Reference definitions and footnotes that point across blocks
// are the price of this; answers and notes write links inline.
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import { unified } from 'unified';

const parser = unified().use(remarkParse).use(remarkGfm);

export interface BlockSplit {
  /** The whole text this split was made from. */
  text: string;
  /** Blocks that can no longer change, in order. */
  final: readonly string[];
  /** Where the last, still open part of the text begins. */
  openFrom: number;
}

export const EMPTY_SPLIT: BlockSplit = { text: '', final: [], openFrom: 0 };

/** Offsets where each top-level block of `source` begins. */
function blockStarts(source: string): number[] {
  const tree = parser.parse(source);
  const starts: number[] = [];
  for (const node of tree.children) {
    const offset = node.position?.start.offset;
    if (offset !== undefined) starts.push(offset);
  }
  return starts;
}

/**
 * The blocks of `text`. Given the split of an earlier text that `text` continues, only the part after
 * the earlier final blocks is parsed again; any other text is split from scratch.
 */
export function splitBlocks(text: string, previous: BlockSplit = EMPTY_SPLIT): BlockSplit {
  const continues = previous.openFrom > 0 && text.startsWith(previous.text.slice(0, previous.openFrom));
  const base = continues ? previous : EMPTY_SPLIT;
  const open = text.slice(base.openFrom);
  const starts = blockStarts(open);
  if (starts.length < 2) return { text, final: base.final, openFrom: base.openFrom };
  const final = [...base.final];
  // The text before the first block (blank lines) belongs to it; each block keeps its trailing blank lines.
  for (let i = 0; i < starts.length - 1; i++) final.push(open.slice(i === 0 ? 0 : starts[i], starts[i + 1]));
  return { text, final, openFrom: base.openFrom + starts[starts.length - 1] };
}

/** The open (last) block of a split. */
export const openBlock = (split: BlockSplit): string => split.text.slice(split.openFrom);

/** The most new text one split takes on; see splitGoal. */
export const SPLIT_STEP = 800;

/**
 * The part of `text` the next split covers: all of it, unless it continues the split's text by more
 * than `step` characters. Then only about `step` more, ending after a line break where the stretch has
 * one, so a long text that arrives at once is parsed and drawn over several frames instead of in one
 * long task that freezes the window.
 */
export function splitGoal(text: string, previous: BlockSplit, step = SPLIT_STEP): string {
  const from = previous.text.length;
  if (text.length - from <= step || !text.startsWith(previous.text)) return text;
  const lineEnd = text.lastIndexOf('\n', from + step - 1);
  return text.slice(0, lineEnd >= from ? lineEnd + 1 : from + step);
}

/** A little of every construct answers use, so that parsing it once compiles the whole parser. */
const WARM_UP_TEXT = '## A\n\nSome **bold**, *italic*, `code` and [a link](https://example.com).\n\n- one\n- two\n\n1. first\n\n| a | b |\n|---|--:|\n| 1 | 2 |\n\n> quote\n\n```\ncode\n```\n';

/**
 * Parses a small sample once. The engine compiles the parser's many functions on their first use;
 * done while the page is idle, that cost stays out of the task that draws the first answer.
 */
export function warmUpParser(): void {
  splitBlocks(WARM_UP_TEXT);
}
