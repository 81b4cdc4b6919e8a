// The one way an address from outside (backend data, AI answers, announcements, settings) leaves the
// page. Anything that is not a plain web address could run script in the page's origin, which holds
// every native command, so it is refused. The address opens in the system browser through the host,
// or, in a browser, in a new top-level tab that cannot reach back into this page; never inside the app.
import { warnLog } from '../../core';
import { currentBridge, openUrl } from '../../core/host';

export interface OutsideLinkOptions {
  /** Also accept "mailto:" addresses (only where a view offers an e-mail address, such as support). */
  mailto?: boolean;
  /** Also accept "tel:" addresses. */
  tel?: boolean;
}

/** The address in its parsed, normalised form when it may be opened; null otherwise. */
export function safeOutsideUrl(raw: unknown, options: OutsideLinkOptions = {}): string | null {
  if (typeof raw !== 'string') return null;
  const text = raw.trim();
  if (!text) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  switch (url.protocol) {
    case 'http:':
    case 'https:':
      return url.hostname ? url.href : null;
    case 'mailto:':
      return options.mailto && url.pathname ? url.href : null;
    case 'tel:':
      return options.tel && /^\+?[0-9().\- ]+$/.test(decodeURIComponent(url.pathname)) ? url.href : null;
    default:
      return null;
  }
}

/**
 * Opens an outside address; resolves to false when it was refused or could not be opened. A refusal
 * does nothing else: there is deliberately no fallback that would open the address in the app's own view.
 */
export async function openOutsideLink(raw: unknown, options: OutsideLinkOptions = {}): Promise<boolean> {
  const url = safeOutsideUrl(raw, options);
  if (!url) {
    warnLog('links', 'refused to open an address that is not an allowed outside link');
    return false;
  }
  if (currentBridge()) {
    try {
      await openUrl(url);
      return true;
    } catch (error) {
      warnLog('links', 'the system browser could not open the address', error);
      return false;
    }
  }
  if (typeof window === 'undefined') return false;
  // With noopener the new tab gets no handle on this page (and window.open returns null by design).
  window.open(url, '_blank', 'noopener,noreferrer');
  return true;
}
