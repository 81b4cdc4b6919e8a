import { useState } from 'react';
import { X } from 'lucide-react';
import { pick, useLanguage } from '../../core/i18n/language';
import { useAuthStore } from '../useAuthStore';

const TEXT = {
  browsing: { en: 'Browsing as guest', es: 'Navegando como invitado' },
  pitch: { en: ' · Sign up free for full access', es: ' · Regístrate gratis para tener acceso completo' },
  signUp: { en: 'Sign Up', es: 'Regístrate' },
  dismiss: { en: 'Dismiss', es: 'Descartar' },
};

export const openAuthModal = () => window.dispatchEvent(new Event('open-auth-modal'));

/** A one-line banner for guests, hidden until the next reload once dismissed. */
export function GuestBanner() {
  const language = useLanguage();
  const isGuest = useAuthStore((s) => s.isGuest);
  const [dismissed, setDismissed] = useState(false);
  if (!isGuest || dismissed) return null;
  return (
    <div className="guest-banner" data-testid="guest-banner">
      <span>
        {pick(TEXT.browsing, language)}
        <span className="guest-banner__pitch">{pick(TEXT.pitch, language)}</span>
      </span>
      <button type="button" className="btn btn--primary btn--small" onClick={openAuthModal}>
        {pick(TEXT.signUp, language)}
      </button>
      <button
        type="button"
        className="guest-banner__dismiss"
        title={pick(TEXT.dismiss, language)}
        aria-label={pick(TEXT.dismiss, language)}
        onClick={() => setDismissed(true)}
      >
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}
