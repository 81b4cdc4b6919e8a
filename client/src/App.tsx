import { useEffect, useState } from 'react';
import { API_URL, DISTRIBUTION, platformFlags } from './core';
import { checkHealth, type HealthState } from './core/health/health';
import { currentLanguage, pick } from './core/i18n/language';
import './app.css';

const TEXT = {
  tagline: {
    en: 'AI-powered investing terminal — chat, charts, portfolio tracking, and real-time market data',
    es: 'Terminal de inversión con IA: chat, gráficos, seguimiento de cartera y datos de mercado en tiempo real',
  },
  checking: { en: 'Connecting to the backend…', es: 'Conectando con el servidor…' },
  connected: { en: 'Backend connected', es: 'Servidor conectado' },
  unreachable: { en: 'Backend unreachable', es: 'Servidor no disponible' },
  unreachableHelp: {
    en: 'Start the local backend with "make run", then reload this page.',
    es: 'Inicia el servidor local con "make run" y vuelve a cargar esta página.',
  },
  simulated: {
    en: 'Market data in this build is simulated.',
    es: 'Los datos de mercado de esta versión son simulados.',
  },
  retry: { en: 'Retry', es: 'Reintentar' },
};

export function App() {
  const [health, setHealth] = useState<HealthState>({ kind: 'checking' });
  const [attempt, setAttempt] = useState(0);
  const t = (key: keyof typeof TEXT) => pick(TEXT[key], currentLanguage);

  useEffect(() => {
    let cancelled = false;
    void checkHealth(API_URL).then((state) => {
      if (!cancelled) setHealth(state);
    });
    return () => {
      cancelled = true;
    };
  }, [attempt]);

  return (
    <main className="start" data-distribution={DISTRIBUTION} data-in-host={platformFlags.isInHost}>
      <img className="start__logo" src="/logo.svg" alt="" width={56} height={56} />
      <h1>Vexa Terminal</h1>
      <p className="start__tagline">{t('tagline')}</p>
      <section className={`start__health start__health--${health.kind}`} data-testid="backend-health" aria-live="polite">
        {health.kind === 'checking' && <span>{t('checking')}</span>}
        {health.kind === 'ok' && (
          <span>
            {t('connected')}
            {health.version ? ` · v${health.version}` : ''}
          </span>
        )}
        {health.kind === 'unreachable' && (
          <>
            <span>
              {t('unreachable')} ({API_URL}: {health.detail})
            </span>
            <span className="start__help">{t('unreachableHelp')}</span>
            <button
              type="button"
              onClick={() => {
                setHealth({ kind: 'checking' });
                setAttempt((n) => n + 1);
              }}
            >
              {t('retry')}
            </button>
          </>
        )}
      </section>
      <p className="start__note">{t('simulated')}</p>
    </main>
  );
}
