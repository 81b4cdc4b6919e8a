// Markdown from outside, rendered safely and block by block. Finished blocks are memoised, so while an
// answer streams in only its last block is parsed and drawn again.
import { memo, useState, type AnchorHTMLAttributes, type ReactNode } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import rehypeSanitize from 'rehype-sanitize';
import remarkGfm from 'remark-gfm';
import { openOutsideLink, safeOutsideUrl } from '../links/outsideLink';
import { MARKDOWN_LINK_OPTIONS, markdownSchema } from './schema';
import { openBlock, splitBlocks, type BlockSplit } from './splitBlocks';
import './markdown.css';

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
}

/** GitHub-flavoured markdown (tables, lists, code) with no raw HTML, images or script addresses. */
export function Markdown({ text, className }: MarkdownProps) {
  const [split, setSplit] = useState<BlockSplit>(() => splitBlocks(text));
  let current = split;
  if (split.text !== text) {
    // Adjusting state while rendering: React redraws at once with the new split, before any paint.
    current = splitBlocks(text, split);
    setSplit(current);
  }
  const last = openBlock(current);
  return (
    <div className={className ? `markdown ${className}` : 'markdown'}>
      {current.final.map((block, index) => (
        <MarkdownBlock key={index} text={block} />
      ))}
      {last && <MarkdownBlock key={current.final.length} text={last} />}
    </div>
  );
}
