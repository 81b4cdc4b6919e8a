import { useState } from 'react';
import { Globe, Rocket, Sparkles, Wrench } from 'lucide-react';
import { pick, useLanguage } from '../core/i18n/language';
import { Modal, openOutsideLink } from '../ui';
import { downloadPageUrl } from './downloadPage';
import type { UpdateStore } from './createUpdateStore';
import { updateStore } from './runtime';
import { illustrationOf, isHttpUrl } from './types';

const TEXT = {
  updateNow: { en: 'Update Now', es: 'Actualizar ahora' },
  updateAvailable: { en: 'Update Available', es: 'Actualización disponible' },
  checking: { en: 'Checking...', es: 'Comprobando...' },
  fallback: {
    en: 'Please download the latest build from the Vexa Terminal download site or your app store.',
    es: 'Descarga la última versión desde el sitio de descargas de Vexa Terminal o desde tu tienda de aplicaciones.',
  },
  close: { en: 'Close', es: 'Cerrar' },
};

const ICONS = { rocket: Rocket, wrench: Wrench, globe: Globe, sparkles: Sparkles };

export interface UpdateDialogRecord {
  title?: string;
  subtitle?: string;
  body?: string;
  illustration?: string;
  ctaLabel?: string;
  ctaUrl?: string;
  secondaryLabel?: string;
  dismissible?: boolean;
}

/** Tries the in-place update, else the action address (or the download page) in the system browser. */
export async function runUpdateAction(
  ctaUrl: string | undefined,
  store: UpdateStore = updateStore,
  open: (url: string) => Promise<boolean> = openOutsideLink,
): Promise<boolean> {
  const before = store.getState();
  if (before.status === 'downloading' || before.status === 'ready') return true;
  // Waits for an automatic check that is already running rather than falling through to the browser.
  await before.checkForUpdates();
  const after = store.getState();
  if (after.status === 'available') {
    void after.downloadAndInstall();
    return true;
  }
  if ((after.status as string) === 'downloading' || (after.status as string) === 'ready') return true;
  return open(isHttpUrl(ctaUrl) ? ctaUrl : downloadPageUrl);
}

/** The full-window dialog for a forced update or a hero announcement. */
export function UpdateDialog({
  record,
  onClose,
  onOutcome,
}: {
  record: UpdateDialogRecord;
  onClose: () => void;
  /** Called after the action with whether it succeeded. */
  onOutcome?: (success: boolean) => void;
}) {
  const language = useLanguage();
  const [working, setWorking] = useState(false);
  const [failed, setFailed] = useState(false);
  const Icon = ICONS[illustrationOf(record.illustration)];
  const act = async () => {
    setWorking(true);
    let success = false;
    try {
      success = await runUpdateAction(record.ctaUrl);
    } catch {
      success = false;
    }
    setWorking(false);
    onOutcome?.(success);
    if (!success) setFailed(true);
    else if (record.dismissible) onClose();
  };
  return (
    <Modal fullWindow onClose={record.dismissible ? onClose : undefined} labelledBy="update-dialog-title" className="update-dialog">
      <div className="update-dialog__art">
        <Icon size={56} aria-hidden />
      </div>
      <h2 id="update-dialog-title">{record.title || pick(TEXT.updateAvailable, language)}</h2>
      {record.subtitle && <p className="update-dialog__subtitle">{record.subtitle}</p>}
      {record.body && <p className="update-dialog__body">{record.body}</p>}
      {failed ? (
        <p className="update-dialog__fallback" role="alert">
          {pick(TEXT.fallback, language)}
        </p>
      ) : (
        <button type="button" className="btn btn--primary" disabled={working} onClick={() => void act()}>
          {working ? pick(TEXT.checking, language) : record.ctaLabel || pick(TEXT.updateNow, language)}
        </button>
      )}
      {record.dismissible && (
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {record.secondaryLabel || pick(TEXT.close, language)}
        </button>
      )}
    </Modal>
  );
}
