// Small timing hooks of the portfolio views: value flashes, a ticking clock and a measured height.
import { useEffect, useRef, useState, type RefObject } from 'react';

export const FLASH_MS = 800;

/**
 * "up" or "down" for 800 ms after the value changes between two renderings; with `fromNonZero`, a
 * change away from 0 (a price arriving for the first time) does not flash.
 */
export function useFlash(value: number, fromNonZero = false): 'up' | 'down' | null {
  const previous = useRef(value);
  const [flash, setFlash] = useState<'up' | 'down' | null>(null);
  useEffect(() => {
    const before = previous.current;
    previous.current = value;
    if (before === value || (fromNonZero && before === 0)) return;
    setFlash(value > before ? 'up' : 'down');
    const timer = setTimeout(() => setFlash(null), FLASH_MS);
    return () => clearTimeout(timer);
  }, [value, fromNonZero]);
  return flash;
}

/** The element's height in pixels, followed as it resizes. */
export function useHeight(element: RefObject<HTMLElement | null>): number {
  const [height, setHeight] = useState(0);
  useEffect(() => {
    const node = element.current;
    // The observer reports the first size as soon as it starts observing.
    if (!node || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setHeight(node.clientHeight));
    observer.observe(node);
    return () => observer.disconnect();
  }, [element]);
  return height;
}
