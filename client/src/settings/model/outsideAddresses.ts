// The build's terms, privacy and support addresses, checked once: an address that is empty or not a
// plain web (or, for support, e-mail) address is treated as missing, so its link is not drawn.
import { safeOutsideUrl } from '../../ui';

export interface OutsideAddresses {
  terms: string | null;
  privacy: string | null;
  /** The bare e-mail address, shown as text. */
  supportEmail: string | null;
  /** The "mailto:" address for that one address. */
  supportMailto: string | null;
}

const EMAIL = /^[^\s@:/?#]+@[^\s@:/?#]+\.[^\s@:/?#]+$/;

export function outsideAddresses(settings: { TERMS_URL: string; PRIVACY_URL: string; SUPPORT_EMAIL: string }): OutsideAddresses {
  const web = (raw: string) => {
    const url = safeOutsideUrl(raw);
    return url && /^https?:/.test(url) ? url : null;
  };
  const email = settings.SUPPORT_EMAIL.trim();
  const valid = EMAIL.test(email);
  return {
    terms: web(settings.TERMS_URL),
    privacy: web(settings.PRIVACY_URL),
    supportEmail: valid ? email : null,
    supportMailto: valid ? safeOutsideUrl(`mailto:${email}`, { mailto: true }) : null,
  };
}
