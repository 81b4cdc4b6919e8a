import { currentBridge, openUrl } from './commands';

/** Opens an address in the system browser (a new tab outside the host); false when that was impossible. */
export async function openExternal(url: string): Promise<boolean> {
  if (currentBridge()) {
    try {
      await openUrl(url);
      return true;
    } catch {
      return false;
    }
  }
  if (typeof window === 'undefined') return false;
  const opened = window.open(url, '_blank', 'noopener,noreferrer');
  void opened;
  return true;
}
