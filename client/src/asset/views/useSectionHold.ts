// A panel opened at a section keeps that section at the top while the sections above it load and
// grow (the options bundle, for one, loads only when it comes near the visible area, which scrolling
// to a lower section makes it do). The hold ends as soon as the person scrolls, clicks or types in
// the panel, or once the content has stopped growing for a while.
import { useEffect } from 'react';

export const HOLD_QUIET_MS = 10_000;

export interface SectionHold {
  /** The element id to keep in view; null holds nothing. */
  anchorId: string | null;
  /** Changes for every new request, so asking for the same section again holds it again. */
  request: number;
  /** How the first move is made; later corrections are always instant. */
  smooth?: boolean;
}

const RELEASE_EVENTS = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;

export function useSectionHold(scroller: React.RefObject<HTMLElement | null>, { anchorId, request, smooth = false }: SectionHold): void {
  useEffect(() => {
    const root = scroller.current;
    if (!root || !anchorId) return;
    let released = false;
    let quiet: ReturnType<typeof setTimeout> | undefined;
    const place = (behavior: ScrollBehavior) => {
      if (released) return;
      document.getElementById(anchorId)?.scrollIntoView({ behavior, block: 'start' });
      clearTimeout(quiet);
      quiet = setTimeout(release, HOLD_QUIET_MS);
    };
    // An observer reports every element's size once when it starts watching: only later changes move.
    const seen = new WeakSet<Element>();
    const sizes =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entries) => {
            const grown = entries.filter((entry) => seen.has(entry.target));
            entries.forEach((entry) => seen.add(entry.target));
            if (grown.length > 0) place('instant');
          });
    const watchChildren = () => Array.from(root.children).forEach((child) => sizes?.observe(child));
    // Sections that appear once their data arrives are new children of the panel.
    const children = typeof MutationObserver === 'undefined' ? null : new MutationObserver(() => {
      watchChildren();
      place('instant');
    });
    function release() {
      released = true;
      clearTimeout(quiet);
      sizes?.disconnect();
      children?.disconnect();
      RELEASE_EVENTS.forEach((name) => root?.removeEventListener(name, release));
    }
    RELEASE_EVENTS.forEach((name) => root.addEventListener(name, release, { passive: true }));
    // The first move waits a frame: the panel may have just been created and not laid out yet.
    const frame = requestAnimationFrame(() => {
      place(smooth ? 'smooth' : 'instant');
      watchChildren();
      children?.observe(root, { childList: true });
    });
    return () => {
      cancelAnimationFrame(frame);
      release();
    };
  }, [scroller, anchorId, request, smooth]);
}
