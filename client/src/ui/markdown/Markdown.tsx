// Markdown from outside, rendered safely and block by block. Finished blocks are memoised, so while an
// answer streams in only its last block is parsed and drawn again.
import { memo, startTransition, useEffect, useReducer, useState, type AnchorHTMLAttributes, type ReactNode } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import rehypeSanitize from 'rehype-sanitize';
import remarkGfm from 'remark-gfm';
import { openOutsideLink, safeOutsideUrl } from '../links/outsideLink';
import { MARKDOWN_LINK_OPTIONS, markdownSchema } from './schema';
import { EMPTY_SPLIT, openBlock, splitBlocks, splitGoal, type BlockSplit } from './splitBlocks';

export { warmUpParser } from './splitBlocks';

function OutsideAnchor({ href, children }: AnchorHTMLAttributes<HTMLAnchorElement> & { children?: ReactNode }) {
  const url = safeOutsideUrl(href, MARKDOWN_LINK_OPTIONS);
  if (!url) return <span>{children}</span>;
  return (
    <a
      href={url}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(event) => {
        event.preventDefault();
        void openOutsideLink(url, MARKDOWN_LINK_OPTIONS);
      }}
    >
      {children}
    </a>
  );
}

const COMPONENTS: Components = {
  a: ({ href, children }) => <OutsideAnchor href={href}>{children}</OutsideAnchor>,
  img: () => null,
};

const REMARK_PLUGINS = [remarkGfm];
const REHYPE_PLUGINS = [[rehypeSanitize, markdownSchema] as [typeof rehypeSanitize, typeof markdownSchema]];

/** Addresses the sanitiser let through still pass the link rule; everything else becomes empty. */
const urlTransform = (url: string, key: string) => (key === 'href' ? (safeOutsideUrl(url, MARKDOWN_LINK_OPTIONS) ?? '') : '');

const MarkdownBlock = memo(function MarkdownBlock({ text }: { text: string }) {
  return (
    <ReactMarkdown
      remarkPlugins={REMARK_PLUGINS}
      rehypePlugins={REHYPE_PLUGINS}
      components={COMPONENTS}
      urlTransform={urlTransform}
    >
      {text}
    </ReactMarkdown>
  );
});

export interface MarkdownProps {
  text: string;
  className?: string;
  /** The text is still growing (an answer being written); assistive technology hears it once whole. */
  busy?: boolean;
}

/** What is drawn: the split, the text it was last advanced towards, and in which frame step. */
interface Drawn {
  split: BlockSplit;
  text: string;
  step: number;
}

/**
 * GitHub-flavoured markdown (tables, lists, code) with no raw HTML, images or script addresses; the page
 * uses it through LazyMarkdown. A text that grows by a lot at once is split a stretch per frame.
 */
export function Markdown({ text, className, busy }: MarkdownProps) {
  const [step, nextStep] = useReducer((n: number) => n + 1, 0);
  const [drawn, setDrawn] = useState<Drawn>(() => ({ split: splitBlocks(splitGoal(text, EMPTY_SPLIT)), text, step: 0 }));
  let current = drawn;
  // One stretch per new text and per frame: adjusting state while rendering, React redraws at once
  // with the new split, before any paint, and the effect below asks for the next stretch.
  if (drawn.split.text !== text && (drawn.text !== text || drawn.step !== step)) {
    current = { split: splitBlocks(splitGoal(text, drawn.split), drawn.split), text, step };
    setDrawn(current);
  }
  const behind = current.split.text !== text;
  useEffect(() => {
    if (!behind) return;
    // At background priority: the page answers input between the blocks of a stretch.
    const frame = requestAnimationFrame(() => startTransition(nextStep));
    return () => cancelAnimationFrame(frame);
  }, [behind, step]);

  const last = openBlock(current.split);
  return (
    <div className={className ? `markdown ${className}` : 'markdown'} aria-busy={busy || behind || undefined}>
      {current.split.final.map((block, index) => (
        <MarkdownBlock key={index} text={block} />
      ))}
      {last && <MarkdownBlock key={current.split.final.length} text={last} />}
    </div>
  );
}
