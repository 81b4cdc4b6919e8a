// Which global shortcut a key press is. Mod is the Command key or the Control key, either one.

export type Shortcut =
  | { type: 'cheat-sheet' }
  | { type: 'palette' }
  | { type: 'focus-search' }
  | { type: 'escape' }
  | { type: 'cycle'; step: 1 | -1 }
  | { type: 'sidebar' }
  | { type: 'chat' }
  | { type: 'focus-chat'; newTab: boolean }
  | { type: 'dashboard' }
  | { type: 'portfolio' }
  | { type: 'close-tab' }
  | { type: 'panel'; n: number };

export interface KeyPress {
  key: string;
  code?: string;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** The letter or digit of a press, from the key text, else from the physical key on other layouts. */
function baseKey(press: KeyPress): string {
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (/^[a-z0-9]$/.test(key) || key === '?' || key === '/') return key;
  const code = press.code ?? '';
  if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (code === 'Slash') return '/';
  return key;
}

export function shortcutFor(press: KeyPress, appleKeyboard: boolean): Shortcut | null {
  if (press.key === 'Escape') return press.metaKey || press.ctrlKey || press.altKey ? null : { type: 'escape' };
  if (press.key === 'Tab' && press.ctrlKey && !press.metaKey && !press.altKey) return { type: 'cycle', step: press.shiftKey ? -1 : 1 };
  const mod = press.metaKey || press.ctrlKey;
  if (!mod || press.altKey) return null;
  const key = baseKey(press);
  if (key === '?' || (key === '/' && press.shiftKey)) return { type: 'cheat-sheet' };
  if (key === 'f') {
    const searchKey = appleKeyboard ? press.metaKey && !press.ctrlKey : press.ctrlKey && !press.metaKey;
    return searchKey && !press.shiftKey ? { type: 'focus-search' } : null;
  }
  if (key === 'i') return { type: 'focus-chat', newTab: press.shiftKey };
  if (press.shiftKey) return null;
  switch (key) {
    case 'k':
      return { type: 'palette' };
    case 'b':
      return { type: 'sidebar' };
    case 'j':
      return { type: 'chat' };
    case 'd':
      return { type: 'dashboard' };
    case 'p':
      return { type: 'portfolio' };
    case 'w':
      return { type: 'close-tab' };
    default:
      return /^[1-9]$/.test(key) ? { type: 'panel', n: Number(key) } : null;
  }
}
