// @vitest-environment jsdom
// A streamed answer drawn chunk by chunk: the block-wise <Markdown> beside one react-markdown over the
// whole text (how a plain renderer redraws a growing answer), with the same plugins and sanitiser.
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import ReactMarkdown from 'react-markdown';
import rehypeSanitize from 'rehype-sanitize';
import remarkGfm from 'remark-gfm';
import { bench, describe } from 'vitest';
import { Markdown } from './Markdown';
import { markdownSchema } from './schema';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const section = (i: number) =>
  [
    `## Section ${i}`,
    '',
    `Apple (**AAPL**) moved [+1.2%](https://example.com/${i}) while the index held flat; breadth was mixed.`,
    '',
    '| Symbol | Price | Change |',
    '|---|---:|---:|',
    '| AAPL | 189.20 | +1.20% |',
    '| MSFT | 411.05 | -0.35% |',
    '',
    '- Volume ran above its 20-day average.',
    '- Options flow leaned to calls.',
    '',
  ].join('\n');

const ANSWER = Array.from({ length: 12 }, (_, i) => section(i + 1)).join('\n');
const CHUNK = 24;
const chunks = Math.ceil(ANSWER.length / CHUNK);

function Whole({ text }: { text: string }) {
  return (
    <div className="markdown">
      <ReactMarkdown remarkPlugins={[remarkGfm]} rehypePlugins={[[rehypeSanitize, markdownSchema]]}>
        {text}
      </ReactMarkdown>
    </div>
  );
}

function stream(View: (props: { text: string }) => React.ReactNode) {
  const host = document.createElement('div');
  const root = createRoot(host);
  for (let i = 1; i <= chunks; i++) {
    const text = ANSWER.slice(0, i * CHUNK);
    act(() => root.render(<View text={text} />));
  }
  act(() => root.unmount());
}

describe(`streamed answer of ${ANSWER.length} characters in ${chunks} chunks`, () => {
  bench('block-wise Markdown', () => stream(Markdown), { iterations: 5, warmupIterations: 1 });
  bench('whole-text react-markdown', () => stream(Whole), { iterations: 5, warmupIterations: 1 });
});
