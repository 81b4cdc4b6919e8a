// When a bare digit picks a suggestion chip: never while the user types somewhere, holds a
// modifier, or has a dialog open.

export interface DigitPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  defaultPrevented: boolean;
}

export function isEditable(element: Element | null): boolean {
  if (!element) return false;
  const tag = element.tagName;
  if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') return true;
  return (element as HTMLElement).isContentEditable === true || (element.closest?.('[contenteditable]:not([contenteditable="false"])') ?? null) !== null;
}

/** The chip index a press picks (0-based), or null. */
export function digitChip(press: DigitPress, chipCount: number, focused: Element | null, dialogOpen: boolean): number | null {
  if (press.defaultPrevented || press.ctrlKey || press.metaKey || press.altKey || press.shiftKey) return null;
  if (!/^[1-9]$/.test(press.key)) return null;
  if (dialogOpen || isEditable(focused)) return null;
  const index = Number(press.key) - 1;
  return index < chipCount ? index : null;
}

export const anyDialogOpen = () => document.querySelector('[role="dialog"][aria-modal="true"], dialog[open]') !== null;
