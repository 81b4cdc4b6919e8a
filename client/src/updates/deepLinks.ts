// Links of the scheme "vexa" that the system hands to the host.
import { isAttributionToken } from '../core/telemetry/attribution';

export type DeepLinkAction = { kind: 'attribution'; token: string } | { kind: 'brokerage' } | { kind: 'ignore' } | { kind: 'none' };

/** What a delivered address asks for; "none" for anything that is not a "vexa:" link. */
export function classifyDeepLink(text: string): DeepLinkAction | { kind: 'invalid' } {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { kind: 'invalid' };
  }
  if (url.protocol !== 'vexa:') return { kind: 'none' };
  const host = url.hostname;
  const path = url.pathname;
  if (host === 'attribution' || path.startsWith('//attribution')) {
    const token = url.searchParams.get('token');
    return isAttributionToken(token) ? { kind: 'attribution', token } : { kind: 'ignore' };
  }
  if (host === 'brokerage' || path.startsWith('//brokerage/callback')) return { kind: 'brokerage' };
  return { kind: 'ignore' };
}
