import ReactMarkdown from 'react-markdown';
import rehypeSanitize from 'rehype-sanitize';
import remarkGfm from 'remark-gfm';
import { openExternal } from '../core/host/openExternal';
import { isHttpUrl } from './types';

/** Announcement text: GitHub-flavoured Markdown, sanitised; links open in the system browser, http(s) only. */
export function MarkdownBody({ text }: { text: string }) {
  return (
    <div className="markdown">
      <ReactMarkdown
        remarkPlugins={[remarkGfm]}
        rehypePlugins={[rehypeSanitize]}
        components={{
          a: ({ href, children }) =>
            isHttpUrl(href) ? (
              <a
                href={href}
                rel="noopener noreferrer"
                onClick={(event) => {
                  event.preventDefault();
                  void openExternal(href);
                }}
              >
                {children}
              </a>
            ) : (
              <span>{children}</span>
            ),
          img: () => null,
        }}
      >
        {text}
      </ReactMarkdown>
    </div>
  );
}
