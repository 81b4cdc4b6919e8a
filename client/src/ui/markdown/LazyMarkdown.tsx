// The markdown parser and renderer are a large part of the page's code and neither the sign-in screen
// nor the first frame needs them: they load with the first text to render (or earlier, when a view
// expects text soon), and until then the text shows as it stands, so nothing waits on the download.
import { Suspense } from 'react';
import { lazyWithRecovery, loadWithRecovery } from '../../core';
import type { Markdown as Rendered, MarkdownProps } from './Markdown';
import './markdown.css';

/** Set once the renderer has arrived: from then on text renders at once, never through a fallback. */
let ready: typeof Rendered | null = null;

/** Runs when the page has nothing else to do (soon after, where the engine cannot tell). */
function whenIdle(work: () => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(work, { timeout: 2000 });
  else setTimeout(work, 200);
}

const load = () =>
  import('./Markdown').then((module) => {
    if (!ready) whenIdle(module.warmUpParser);
    ready = module.Markdown;
    return module;
  });
const Loaded = lazyWithRecovery<MarkdownProps>(() => load().then((module) => ({ default: module.Markdown })));

/** Loads the renderer ahead of the first text that needs it; a failure surfaces on that first use. */
export function preloadMarkdown(): Promise<void> {
  return loadWithRecovery(load).then(
    () => undefined,
    () => undefined,
  );
}

function PlainText({ text, className }: MarkdownProps) {
  return <div className={`markdown markdown--plain${className ? ` ${className}` : ''}`}>{text}</div>;
}

/** GitHub-flavoured markdown (tables, lists, code) with no raw HTML, images or script addresses. */
export function Markdown(props: MarkdownProps) {
  if (ready) {
    const Ready = ready;
    return <Ready {...props} />;
  }
  return (
    <Suspense fallback={<PlainText {...props} />}>
      <Loaded {...props} />
    </Suspense>
  );
}
