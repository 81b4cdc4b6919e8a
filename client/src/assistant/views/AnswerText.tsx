// The answer's text: revealed smoothly while it streams, regional stock codes named, rendered by
// the shared markdown component (which redraws only the block still growing).
import { useDeferredValue, useEffect, useRef, useState } from 'react';
import { nameRegionalStocks, useMarketConfigStore } from '../../market';
import { Markdown } from '../../ui';
import { revealStep, type RevealState } from './reveal';

function useRevealedLength(text: string, streaming: boolean): number {
  const state = useRef<RevealState>({ shown: streaming ? 0 : text.length, carry: 0 });
  const [shown, setShown] = useState(state.current.shown);
  const received = useRef(text.length);
  received.current = text.length;

  useEffect(() => {
    if (!streaming) {
      state.current = { shown: received.current, carry: 0 };
      setShown(received.current);
      return;
    }
    let last = performance.now();
    let frame = requestAnimationFrame(function tick(time) {
      if (received.current < state.current.shown) state.current = { shown: 0, carry: 0 };
      const next = revealStep(state.current, received.current, time - last);
      last = time;
      if (next.shown !== state.current.shown) setShown(next.shown);
      state.current = next;
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
  }, [streaming]);

  return streaming ? Math.min(shown, text.length) : text.length;
}

export function AnswerText({ text, streaming }: { text: string; streaming: boolean }) {
  const config = useMarketConfigStore((s) => s.config);
  const length = useRevealedLength(text, streaming);
  // Drawn at background priority: a long answer that arrives whole is laid out block by block in
  // slices the page can interrupt, instead of in one long task that freezes the window.
  const revealed = nameRegionalStocks(text.slice(0, length), config);
  const shown = useDeferredValue(revealed, '');
  return <Markdown text={shown} busy={streaming || shown !== revealed} className={`chat-markdown${streaming ? ' chat-markdown--streaming' : ''}`} />;
}
