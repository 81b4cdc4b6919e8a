import { useEffect, useState } from 'react';
import { RefreshCw } from 'lucide-react';
import { say, useLanguage } from '../../core';
import { runningVersion, updatesEnabled, useUpdateStore, updateStore } from '../../updates';
import { showsUpToDate, updateButton } from '../model/updateLine';
import { useCheckedThisRun } from '../state/updateCheckRun';
import { SETTINGS_TEXT as T } from '../texts';

/** The application's icon, name and version, and on desktop builds the update button. */
export function AppCard() {
  const language = useLanguage();
  const [version, setVersion] = useState<string | null>(null);
  const status = useUpdateStore((s) => s.status);
  const availableVersion = useUpdateStore((s) => s.availableVersion);
  const error = useUpdateStore((s) => s.error);
  const progress = useUpdateStore((s) => s.downloadProgress);
  const checkedThisRun = useCheckedThisRun();

  useEffect(() => {
    let live = true;
    void runningVersion().then((v) => live && setVersion(v));
    return () => {
      live = false;
    };
  }, []);

  const facts = { status, availableVersion, error, checkedThisRun };
  const button = updateButton(facts);
  return (
    <div className="stg-card" data-testid="settings-app-card">
      <h3 className="stg-card__title">{say(T.app.title, undefined, language)}</h3>
      <div className="stg-app">
        <img src="/logo.svg" alt="" width={40} height={40} className="stg-app__icon" />
        <div>
          <div className="stg-app__name">{say(T.app.name, undefined, language)}</div>
          <div className="stg-app__version" data-testid="settings-version">
            {version !== null && say(T.app.version, { version }, language)}
            {version !== null && showsUpToDate(facts) && say(T.app.upToDate, undefined, language)}
          </div>
        </div>
      </div>
      {updatesEnabled() && (
        <>
          {button.kind === 'update' ? (
            <button
              type="button"
              className="btn btn--primary btn--small"
              disabled={button.disabled}
              onClick={() => void updateStore.getState().downloadAndInstall()}
            >
              {status === 'downloading'
                ? say(T.app.downloading, { n: progress }, language)
                : say(T.app.updateTo, { version: button.version }, language)}
            </button>
          ) : (
            <button
              type="button"
              className="btn btn--secondary btn--small"
              disabled={button.disabled}
              onClick={() => void updateStore.getState().checkForUpdates()}
            >
              <RefreshCw size={13} aria-hidden className={button.checking ? 'stg-spin' : undefined} />
              <span>{say(button.checking ? T.app.checking : T.app.check, undefined, language)}</span>
            </button>
          )}
          {error && (
            <p className="stg-error" role="alert">
              {error}
            </p>
          )}
        </>
      )}
    </div>
  );
}
