import { useState } from 'react';
import { LogOut, UserRound } from 'lucide-react';
import { pick, useLanguage } from '../../core/i18n/language';
import { Modal } from '../../ui';
import { useAuthStore } from '../useAuthStore';
import { openAuthModal } from './GuestBanner';

const TEXT = {
  guest: { en: 'Guest account', es: 'Cuenta de invitado' },
  logOut: { en: 'Log Out', es: 'Cerrar sesión' },
  confirmTitle: { en: 'Log out?', es: '¿Cerrar sesión?' },
  confirmAccount: {
    en: "You'll need to sign in again to access your account.",
    es: 'Tendrás que volver a iniciar sesión para acceder a tu cuenta.',
  },
  confirmGuest: {
    en: 'You are browsing as a guest. Logging out ends this guest account for good, with everything in it. Sign up first to keep it.',
    es: 'Estás navegando como invitado. Al cerrar sesión, esta cuenta de invitado y todo lo que contiene se pierden para siempre. Regístrate antes para conservarla.',
  },
  signUp: { en: 'Sign Up', es: 'Regístrate' },
  cancel: { en: 'Cancel', es: 'Cancelar' },
};

/** The account's name and the log-out action with its confirmation; sits at the end of the title strip. */
export function AccountMenu() {
  const language = useLanguage();
  const user = useAuthStore((s) => s.user);
  const isGuest = useAuthStore((s) => s.isGuest);
  const logout = useAuthStore((s) => s.logout);
  const [confirming, setConfirming] = useState(false);

  return (
    <>
      <div className="home__user" data-testid="signed-in">
        <UserRound size={15} aria-hidden />
        <span data-testid="account-label">{isGuest ? pick(TEXT.guest, language) : user?.name || user?.email}</span>
        <button type="button" className="btn btn--ghost btn--small" onClick={() => setConfirming(true)}>
          <LogOut size={14} aria-hidden />
          <span>{pick(TEXT.logOut, language)}</span>
        </button>
      </div>
      {confirming && (
        <Modal onClose={() => setConfirming(false)} labelledBy="logout-title" className="confirm-dialog">
          <h2 id="logout-title">{pick(TEXT.confirmTitle, language)}</h2>
          <p>{pick(isGuest ? TEXT.confirmGuest : TEXT.confirmAccount, language)}</p>
          <div className="confirm-dialog__actions">
            <button type="button" className="btn btn--ghost" onClick={() => setConfirming(false)}>
              {pick(TEXT.cancel, language)}
            </button>
            {isGuest && (
              <button
                type="button"
                className="btn btn--primary"
                onClick={() => {
                  setConfirming(false);
                  openAuthModal();
                }}
              >
                {pick(TEXT.signUp, language)}
              </button>
            )}
            <button
              type="button"
              className="btn btn--danger"
              onClick={() => {
                setConfirming(false);
                void logout();
              }}
            >
              {pick(TEXT.logOut, language)}
            </button>
          </div>
        </Modal>
      )}
    </>
  );
}
