import { useState } from 'react';
import { openAuthModal, useAuthStore } from '../../account';
import { say, useLanguage } from '../../core';
import { Modal, Spinner } from '../../ui';
import { SETTINGS_TEXT as T } from '../texts';
import { Section } from './Section';

function LogOutDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const isGuest = useAuthStore((s) => s.isGuest);
  return (
    <Modal onClose={onClose} labelledBy="stg-logout-title" className="confirm-dialog">
      <h2 id="stg-logout-title">{say(T.logOut.title, undefined, language)}</h2>
      <p>{say(isGuest ? T.logOut.guestBody : T.logOut.body, undefined, language)}</p>
      <div className="confirm-dialog__actions">
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {say(T.logOut.cancel, undefined, language)}
        </button>
        {isGuest && (
          <button
            type="button"
            className="btn btn--primary"
            onClick={() => {
              onClose();
              openAuthModal();
            }}
          >
            {say(T.logOut.signUp, undefined, language)}
          </button>
        )}
        <button
          type="button"
          className="btn btn--danger"
          onClick={() => {
            onClose();
            void useAuthStore.getState().logout();
          }}
        >
          {say(T.logOut.button, undefined, language)}
        </button>
      </div>
    </Modal>
  );
}

function DeleteAccountDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async () => {
    setRunning(true);
    setError(null);
    try {
      await useAuthStore.getState().deleteAccount();
      onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : say(T.deleteAccount.failed, undefined, language));
      setRunning(false);
    }
  };
  return (
    <Modal onClose={running ? undefined : onClose} labelledBy="stg-delete-title" className="confirm-dialog">
      <h2 id="stg-delete-title">{say(T.deleteAccount.title, undefined, language)}</h2>
      <p>
        {say(T.deleteAccount.leadBefore, undefined, language)}
        <strong className="stg-danger-text">{say(T.deleteAccount.leadStrong, undefined, language)}</strong>
        {say(T.deleteAccount.leadAfter, undefined, language)}
      </p>
      <ul className="stg-plain-list">
        <li>{say(T.deleteAccount.conversations, undefined, language)}</li>
        <li>{say(T.deleteAccount.portfolios, undefined, language)}</li>
        <li>{say(T.deleteAccount.alerts, undefined, language)}</li>
      </ul>
      <p>{say(T.deleteAccount.undone, undefined, language)}</p>
      {error && (
        <p className="stg-error" role="alert" data-testid="delete-account-error">
          {error}
        </p>
      )}
      <div className="confirm-dialog__actions">
        <button type="button" className="btn btn--ghost" disabled={running} onClick={onClose}>
          {say(T.deleteAccount.cancel, undefined, language)}
        </button>
        <button type="button" className="btn btn--danger" disabled={running} onClick={() => void run()}>
          {running && <Spinner size={13} />}
          <span>{say(T.deleteAccount.confirm, undefined, language)}</span>
        </button>
      </div>
    </Modal>
  );
}

/** "Log Out" and "Delete Account", each behind its confirmation. */
export function SignOutSection() {
  const language = useLanguage();
  const [open, setOpen] = useState<'logout' | 'delete' | null>(null);
  return (
    <Section id="sign-out">
      <div className="stg-row">
        <button type="button" className="btn btn--secondary" onClick={() => setOpen('logout')}>
          {say(T.logOut.button, undefined, language)}
        </button>
        <button type="button" className="btn btn--danger" onClick={() => setOpen('delete')}>
          {say(T.deleteAccount.button, undefined, language)}
        </button>
      </div>
      {open === 'logout' && <LogOutDialog onClose={() => setOpen(null)} />}
      {open === 'delete' && <DeleteAccountDialog onClose={() => setOpen(null)} />}
    </Section>
  );
}
