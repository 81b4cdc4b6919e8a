import { useEffect } from 'react';
import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { useWindowEvent } from '../events/windowEvents';
import { useToastStore } from './useToastStore';

export const SWEEP_MS = 250;

const ICONS = { success: CircleCheck, info: Info, warn: TriangleAlert, error: CircleAlert };
const KINDS = new Set(Object.keys(ICONS));

/** Shows the "vexa:toast" messages at the top right: three at most, each for its time. */
export function ToastHost() {
  const language = useLanguage();
  const toasts = useToastStore((s) => s.toasts);
  useWindowEvent('vexa:toast', ({ kind, message, ttl }) => {
    if (!KINDS.has(kind) || typeof message !== 'string' || !message) return;
    useToastStore.getState().push({ kind, message, ttl });
  });
  useEffect(() => {
    const timer = setInterval(() => useToastStore.getState().sweep(), SWEEP_MS);
    return () => clearInterval(timer);
  }, []);

  return (
    <div className="wst" aria-live="polite" data-testid="toasts">
      {toasts.map((toast) => {
        const Icon = ICONS[toast.kind];
        return (
          <div key={toast.id} className={`wst__toast wst__toast--${toast.kind}`} role={toast.kind === 'error' ? 'alert' : 'status'}>
            <Icon size={15} aria-hidden className="wst__icon" />
            <span className="wst__message">{toast.message}</span>
            <button
              type="button"
              className="wst__dismiss"
              aria-label={pick({ en: 'Dismiss', es: 'Descartar' }, language)}
              onClick={() => useToastStore.getState().dismiss(toast.id)}
            >
              <X size={12} aria-hidden />
            </button>
          </div>
        );
      })}
    </div>
  );
}
