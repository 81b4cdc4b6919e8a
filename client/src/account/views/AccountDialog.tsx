import { useEffect, useState, type FormEvent } from 'react';
import { X } from 'lucide-react';
import { pick, useLanguage } from '../../core/i18n/language';
import { AUTH_TEXT } from '../texts';
import { Modal } from '../../ui';
import { useAuthStore } from '../useAuthStore';
import { MIN_PASSWORD, PasswordField, TextField, validEmail } from './fields';
import { ProviderButtons } from './ProviderButtons';

const TEXT = {
  heading: { en: 'Create your free account', es: 'Crea tu cuenta gratuita' },
  signInHeading: { en: 'Sign in to your account', es: 'Inicia sesión en tu cuenta' },
  loginDivider: { en: 'or continue with email', es: 'o continúa con email' },
  emailInvalid: { en: 'Enter a valid email address', es: 'Escribe un email válido' },
  close: { en: 'Close', es: 'Cerrar' },
};

/** Opened by "open-auth-modal"; lets a guest sign up in place or sign in, and closes once they are no guest. */
export function AccountDialog() {
  const language = useLanguage();
  const isGuest = useAuthStore((s) => s.isGuest);
  const isLoading = useAuthStore((s) => s.isLoading);
  const error = useAuthStore((s) => s.error);
  const clearError = useAuthStore((s) => s.clearError);
  const userId = useAuthStore((s) => s.user?.id ?? null);
  /** The guest the dialog was opened for; it closes by itself once that session is no guest. */
  const [openFor, setOpenFor] = useState<string | null>(null);
  const [mode, setMode] = useState<'register' | 'login'>('register');
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [touched, setTouched] = useState(false);

  useEffect(() => {
    const onOpen = () => {
      clearError();
      setMode('register');
      setTouched(false);
      setOpenFor(useAuthStore.getState().user?.id ?? null);
    };
    window.addEventListener('open-auth-modal', onOpen);
    return () => window.removeEventListener('open-auth-modal', onOpen);
  }, [clearError]);

  if (openFor === null || openFor !== userId || !isGuest) return null;

  const edit = (set: (v: string) => void) => (value: string) => {
    set(value);
    clearError();
  };
  const emailOk = validEmail(email);
  const passwordOk = mode === 'register' ? password.length >= MIN_PASSWORD : password.length > 0;
  const confirmOk = mode === 'login' || confirm === password;
  const close = () => {
    clearError();
    setOpenFor(null);
  };
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setTouched(true);
    if (!emailOk || !passwordOk || !confirmOk || isLoading) return;
    const state = useAuthStore.getState();
    try {
      if (mode === 'login') await state.login(email.trim(), password);
      else if (state.isGuest) await state.upgradeGuest(email.trim(), password, name.trim() || undefined);
      else await state.register(email.trim(), password, name.trim() || undefined);
    } catch {
      // The error shows in the dialog.
    }
  };

  return (
    <Modal onClose={close} labelledBy="account-dialog-title" className="account-dialog">
      <button type="button" className="modal-close" aria-label={pick(TEXT.close, language)} onClick={close}>
        <X size={16} aria-hidden />
      </button>
      <h2 id="account-dialog-title">{pick(mode === 'register' ? TEXT.heading : TEXT.signInHeading, language)}</h2>
      {error && (
        <div className="auth-error" role="alert">
          {error}
        </div>
      )}
      <ProviderButtons mode={mode} />
      <div className="auth-divider">
        <span>{mode === 'register' ? pick(AUTH_TEXT.register.dividerText) : pick(TEXT.loginDivider, language)}</span>
      </div>
      <form className="auth-form" onSubmit={(e) => void submit(e)} noValidate>
        {mode === 'register' && (
          <TextField label={pick(AUTH_TEXT.register.nameLabel)} placeholder={pick(AUTH_TEXT.register.namePlaceholder)} value={name} onChange={edit(setName)} autoComplete="name" />
        )}
        <TextField
          label={pick(AUTH_TEXT.register.emailLabel)}
          type="email"
          autoComplete="email"
          placeholder={pick(AUTH_TEXT.register.emailPlaceholder)}
          value={email}
          onChange={edit(setEmail)}
          onBlur={() => setTouched(true)}
          error={touched && !emailOk ? pick(TEXT.emailInvalid, language) : null}
        />
        <PasswordField
          label={pick(AUTH_TEXT.register.passwordLabel)}
          autoComplete={mode === 'register' ? 'new-password' : 'current-password'}
          placeholder={mode === 'register' ? pick(AUTH_TEXT.register.passwordPlaceholder) : pick(AUTH_TEXT.login.passwordPlaceholder)}
          value={password}
          onChange={edit(setPassword)}
          error={touched && !passwordOk ? pick(mode === 'register' ? AUTH_TEXT.register.errPasswordShort : AUTH_TEXT.login.errPasswordRequired) : null}
          showLabel={pick(AUTH_TEXT.register.showPassword)}
          hideLabel={pick(AUTH_TEXT.register.hidePassword)}
        />
        {mode === 'register' && (
          <PasswordField
            label={pick(AUTH_TEXT.register.confirmLabel)}
            autoComplete="new-password"
            placeholder={pick(AUTH_TEXT.register.confirmPlaceholder)}
            value={confirm}
            onChange={edit(setConfirm)}
            error={touched && !confirmOk ? pick(AUTH_TEXT.register.errPasswordsMismatch) : null}
            showLabel={pick(AUTH_TEXT.register.showConfirm)}
            hideLabel={pick(AUTH_TEXT.register.hideConfirm)}
          />
        )}
        <button type="submit" className="btn btn--primary btn--block" disabled={isLoading || !emailOk || !passwordOk || !confirmOk}>
          {mode === 'register'
            ? isLoading
              ? pick(AUTH_TEXT.register.submitting)
              : pick(AUTH_TEXT.register.submit)
            : isLoading
              ? pick(AUTH_TEXT.login.submitting)
              : pick(AUTH_TEXT.login.submit)}
        </button>
      </form>
      <p className="auth-card__switch">
        {mode === 'register' ? pick(AUTH_TEXT.register.haveAccount) : pick(AUTH_TEXT.login.noAccount)}{' '}
        <button
          type="button"
          className="link"
          onClick={() => {
            clearError();
            setMode(mode === 'register' ? 'login' : 'register');
          }}
        >
          {mode === 'register' ? pick(AUTH_TEXT.register.signIn) : pick(AUTH_TEXT.login.createOne)}
        </button>
      </p>
    </Modal>
  );
}
