import { useState } from 'react';
import { platformFlags } from '../../core/config/platform';
import { pick, useLanguage } from '../../core/i18n/language';
import { AUTH_TEXT } from '../texts';
import { Spinner } from '../../ui';
import type { Provider } from '../providerFlow';
import { signInWithProvider } from '../providerSignIn';

function AppleGlyph() {
  return (
    <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden fill="currentColor">
      <path d="M16.4 12.6c0-2.4 2-3.5 2-3.6-1.1-1.6-2.8-1.8-3.4-1.8-1.4-.2-2.8.8-3.5.8-.7 0-1.8-.8-3-.8-1.6 0-3 .9-3.8 2.3-1.6 2.8-.4 7 1.2 9.3.8 1.1 1.7 2.4 2.9 2.3 1.2 0 1.6-.7 3-.7s1.8.7 3 .7c1.3 0 2.1-1.1 2.8-2.3.9-1.3 1.3-2.6 1.3-2.6s-2.5-1-2.5-3.6zM14.2 5.6c.6-.8 1.1-1.8 1-2.9-1 0-2.1.7-2.8 1.5-.6.7-1.1 1.8-1 2.8 1.1.1 2.1-.6 2.8-1.4z" />
    </svg>
  );
}

function GoogleGlyph() {
  return (
    <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden>
      <path fill="#4285F4" d="M22.5 12.3c0-.8-.1-1.5-.2-2.2H12v4.2h5.9a5 5 0 0 1-2.2 3.3v2.7h3.5c2.1-1.9 3.3-4.7 3.3-8z" />
      <path fill="#34A853" d="M12 23c3 0 5.5-1 7.3-2.7l-3.5-2.7c-1 .7-2.3 1.1-3.8 1.1-2.9 0-5.4-2-6.3-4.6H2.1v2.8A11 11 0 0 0 12 23z" />
      <path fill="#FBBC05" d="M5.7 14.1a6.6 6.6 0 0 1 0-4.2V7.1H2.1a11 11 0 0 0 0 9.8l3.6-2.8z" />
      <path fill="#EA4335" d="M12 5.4c1.6 0 3.1.6 4.2 1.6l3.1-3.1A11 11 0 0 0 2.1 7.1l3.6 2.8C6.6 7.4 9.1 5.4 12 5.4z" />
    </svg>
  );
}

/** Apple (not on Android) and Google; while one flow runs both are disabled and it shows "Connecting…". */
export function ProviderButtons({ mode }: { mode: 'login' | 'register' }) {
  useLanguage();
  const [busy, setBusy] = useState<Provider | null>(null);
  const run = async (provider: Provider) => {
    setBusy(provider);
    try {
      await signInWithProvider(provider);
    } finally {
      setBusy(null);
    }
  };
  const label = (provider: Provider) =>
    busy === provider ? pick(AUTH_TEXT.social.connecting) : pick(AUTH_TEXT[mode][provider]);
  return (
    <div className="provider-buttons">
      {!platformFlags.isAndroid && (
        <button type="button" className="btn btn--provider btn--apple" disabled={busy !== null} onClick={() => void run('apple')}>
          {busy === 'apple' ? <Spinner size={14} /> : <AppleGlyph />}
          <span>{label('apple')}</span>
        </button>
      )}
      <button type="button" className="btn btn--provider btn--google" disabled={busy !== null} onClick={() => void run('google')}>
        {busy === 'google' ? <Spinner size={14} /> : <GoogleGlyph />}
        <span>{label('google')}</span>
      </button>
    </div>
  );
}
