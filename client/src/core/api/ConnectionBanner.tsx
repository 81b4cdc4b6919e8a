import { useEffect } from 'react';
import { CircleCheck, WifiOff } from 'lucide-react';
import { pick, useLanguage } from '../i18n/language';
import { useConnectivityStore } from './connectivity';

export const RESTORED_VISIBLE_MS = 2500;

const TEXT = {
  offline: { en: 'Connection interrupted', es: 'Conexión interrumpida' },
  restored: { en: 'Connection restored', es: 'Conexión restablecida' },
};

/** A thin strip on the top edge: amber while offline, green for a moment once the link is back. */
export function ConnectionBanner() {
  const language = useLanguage();
  const isOnline = useConnectivityStore((s) => s.isOnline);
  const wasOffline = useConnectivityStore((s) => s.wasOffline);
  const clearWasOffline = useConnectivityStore((s) => s.clearWasOffline);

  useEffect(() => {
    if (!isOnline || !wasOffline) return;
    const timer = setTimeout(clearWasOffline, RESTORED_VISIBLE_MS);
    return () => clearTimeout(timer);
  }, [isOnline, wasOffline, clearWasOffline]);

  const state = !isOnline ? 'offline' : wasOffline ? 'restored' : 'hidden';
  return (
    <div
      className={`connection-banner connection-banner--${state}`}
      role="status"
      aria-live="polite"
      aria-hidden={state === 'hidden'}
      data-testid="connection-banner"
    >
      {state === 'offline' && (
        <>
          <WifiOff size={14} aria-hidden />
          <span>{pick(TEXT.offline, language)}</span>
        </>
      )}
      {state === 'restored' && (
        <>
          <CircleCheck size={14} aria-hidden />
          <span>{pick(TEXT.restored, language)}</span>
        </>
      )}
    </div>
  );
}
