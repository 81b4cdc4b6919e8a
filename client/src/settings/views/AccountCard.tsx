import { Activity } from 'lucide-react';
import { useAuthStore } from '../../account';
import { say, useLanguage } from '../../core';
import { useLayoutStore } from '../../workspace';
import { SETTINGS_TEXT as T } from '../texts';

/** Who is signed in, and the way to the system status panel. */
export function AccountCard() {
  const language = useLanguage();
  const user = useAuthStore((s) => s.user);
  const isGuest = useAuthStore((s) => s.isGuest);
  return (
    <div className="stg-card" data-testid="settings-account-card">
      <h3 className="stg-card__title">{say(T.account.title, undefined, language)}</h3>
      {isGuest ? (
        <div className="stg-account__name">{say(T.account.guest, undefined, language)}</div>
      ) : (
        <>
          {user?.name && <div className="stg-account__name">{user.name}</div>}
          {user?.email && <div className="stg-account__email">{user.email}</div>}
        </>
      )}
      <button
        type="button"
        className="btn btn--secondary btn--small"
        title={say(T.account.statusTitle, undefined, language)}
        onClick={() => useLayoutStore.getState().openStatusTab()}
      >
        <Activity size={13} aria-hidden />
        <span>{say(T.account.status, undefined, language)}</span>
      </button>
    </div>
  );
}
