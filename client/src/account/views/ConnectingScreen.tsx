import { useEffect, useState } from 'react';
import { useConnectivityStore } from '../../core/api/connectivity';
import { pick, useLanguage } from '../../core/i18n/language';
import { ProductMark, Spinner } from '../../ui';
import { DragStrip } from '../../core/host/DragStrip';

const TEXT = {
  connecting: { en: 'Connecting…', es: 'Conectando…' },
  unreachable: {
    en: "Can't reach Vexa's servers. Your link may be unstable, blocked, or filtered.",
    es: 'No podemos contactar con los servidores de Vexa. Tu conexión puede ser inestable, estar bloqueada o filtrada.',
  },
  offline: { en: 'No internet connection. Check your network or VPN.', es: 'Sin conexión a internet. Revisa tu red o tu VPN.' },
  retry: { en: 'Try again', es: 'Reintentar' },
};

export interface ConnectingScreenProps {
  /** How long to wait before offering a retry. */
  waitMs: number;
  onRetry: () => void;
}

/** "Connecting…" while the session starts; a retry after the wait, or at once while offline. */
export function ConnectingScreen({ waitMs, onRetry }: ConnectingScreenProps) {
  const language = useLanguage();
  const isOnline = useConnectivityStore((s) => s.isOnline);
  const [waitedOut, setWaitedOut] = useState(false);

  useEffect(() => {
    const timer = setTimeout(() => setWaitedOut(true), waitMs);
    return () => clearTimeout(timer);
  }, [waitMs]);

  const stuck = waitedOut || !isOnline;
  return (
    <div className="connecting-screen" data-testid="connecting-screen">
      <DragStrip />
      <ProductMark size={44} />
      {!stuck ? (
        <p className="connecting-screen__status">
          <Spinner size={16} />
          <span>{pick(TEXT.connecting, language)}</span>
        </p>
      ) : (
        <div className="connecting-screen__stuck" role="alert">
          <p>{pick(isOnline ? TEXT.unreachable : TEXT.offline, language)}</p>
          <button
            type="button"
            className="btn btn--primary"
            onClick={() => {
              setWaitedOut(false);
              onRetry();
            }}
          >
            {pick(TEXT.retry, language)}
          </button>
        </div>
      )}
    </div>
  );
}
