// Key names as each platform writes them on its key caps.

const APPLE: Record<string, string> = { Ctrl: '⌘', Cmd: '⌘', Shift: '⇧', Del: '⌫', Backspace: '⌫', Delete: '⌫' };
const OTHERS: Record<string, string> = { '⌘': 'Ctrl', Cmd: 'Ctrl', '⇧': 'Shift', '⌫': 'Del', Backspace: 'Del', Delete: 'Del' };

/** One key cap in the platform's own name; keys without a platform name stay as they are. */
export function platformKey(key: string, apple: boolean): string {
  return (apple ? APPLE : OTHERS)[key] ?? key;
}
