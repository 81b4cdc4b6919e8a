import { X } from 'lucide-react';
import { platformFlags } from '../core/config/platform';
import { pick, useLanguage } from '../core/i18n/language';
import { Spinner } from '../ui';
import { updateStore, useUpdateStore } from './runtime';

const TEXT = {
  available: { en: 'New update available', es: 'Nueva actualización disponible' },
  update: { en: 'Update now', es: 'Actualizar ahora' },
  installing: { en: 'Installing update... ', es: 'Instalando la actualización... ' },
  close: { en: 'Close', es: 'Cerrar' },
};

/** Bottom-left card while an update is offered or installing; never in a web build. */
export function UpdateCard() {
  const language = useLanguage();
  const status = useUpdateStore((s) => s.status);
  const progress = useUpdateStore((s) => s.downloadProgress);
  if (platformFlags.isWebBuild || (status !== 'available' && status !== 'downloading')) return null;
  return (
    <aside className="update-card" data-testid="update-card">
      {status === 'available' ? (
        <>
          <div className="update-card__head">
            <span>{pick(TEXT.available, language)}</span>
            <button type="button" className="icon-button" aria-label={pick(TEXT.close, language)} onClick={() => updateStore.getState().dismiss()}>
              <X size={14} aria-hidden />
            </button>
          </div>
          <button type="button" className="btn btn--primary btn--block" onClick={() => void updateStore.getState().downloadAndInstall()}>
            {pick(TEXT.update, language)}
          </button>
        </>
      ) : (
        <>
          <div className="update-card__head">
            <Spinner size={14} />
            <span>
              {pick(TEXT.installing, language)}
              {progress}%
            </span>
          </div>
          <div className="update-card__bar">
            <div style={{ width: `${progress}%` }} />
          </div>
        </>
      )}
    </aside>
  );
}
