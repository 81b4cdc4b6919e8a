import { useState, type FormEvent } from 'react';
import { ChevronDown, ChevronUp, Mail } from 'lucide-react';
import { pick, useLanguage } from '../../core/i18n/language';
import { translate as t } from '../../core/i18n/translate';
import { ProductMark } from '../../ui';
import { DragStrip } from '../../core/host/DragStrip';
import { useAuthStore } from '../useAuthStore';
import { MIN_PASSWORD, PasswordField, TextField, validEmail } from './fields';
import { ProviderButtons } from './ProviderButtons';

export type SignInMode = 'register' | 'login' | 'forgot';

const TEXT = {
  loginDivider: { en: 'or continue with email', es: 'o continúa con email' },
  guest: { en: 'Continue as guest', es: 'Continuar como invitado' },
};

function ErrorBox() {
  const error = useAuthStore((s) => s.error);
  if (!error) return null;
  return (
    <div className="auth-error" role="alert" data-testid="auth-error">
      {error}
    </div>
  );
}

function Divider({ text }: { text: string }) {
  return (
    <div className="auth-divider">
      <span>{text}</span>
    </div>
  );
}

/** The e-mail form stays folded until asked for. */
function Fold({ open, onToggle, showText, hideText }: { open: boolean; onToggle: () => void; showText: string; hideText: string }) {
  return (
    <button type="button" className="btn btn--secondary btn--block" aria-expanded={open} onClick={onToggle}>
      {open ? <ChevronUp size={15} aria-hidden /> : <Mail size={15} aria-hidden />}
      <span>{open ? hideText : showText}</span>
      {!open && <ChevronDown size={15} aria-hidden className="btn__trail" />}
    </button>
  );
}

function useClearingSetter(set: (value: string) => void) {
  const clearError = useAuthStore((s) => s.clearError);
  return (value: string) => {
    set(value);
    clearError();
  };
}

function LoginForm({ email, setEmail, onForgot }: { email: string; setEmail: (v: string) => void; onForgot: () => void }) {
  const login = useAuthStore((s) => s.login);
  const isLoading = useAuthStore((s) => s.isLoading);
  const [password, setPassword] = useState('');
  const [touched, setTouched] = useState({ email: false, password: false });
  const onEmail = useClearingSetter(setEmail);
  const onPassword = useClearingSetter(setPassword);
  const emailOk = validEmail(email);
  const passwordOk = password.length > 0;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (emailOk && passwordOk && !isLoading) void login(email.trim(), password);
  };
  return (
    <form className="auth-form" onSubmit={submit} noValidate>
      <TextField
        label={t('auth.login.emailLabel')}
        type="email"
        autoComplete="email"
        placeholder={t('auth.login.emailPlaceholder')}
        value={email}
        onChange={onEmail}
        onBlur={() => setTouched((s) => ({ ...s, email: true }))}
        error={touched.email && !emailOk ? t('auth.login.errEmailInvalid') : null}
      />
      <PasswordField
        label={t('auth.login.passwordLabel')}
        autoComplete="current-password"
        placeholder={t('auth.login.passwordPlaceholder')}
        value={password}
        onChange={onPassword}
        onBlur={() => setTouched((s) => ({ ...s, password: true }))}
        error={touched.password && !passwordOk ? t('auth.login.errPasswordRequired') : null}
        showLabel={t('auth.login.showPassword')}
        hideLabel={t('auth.login.hidePassword')}
      />
      <button type="button" className="link auth-form__forgot" onClick={onForgot}>
        {t('auth.login.forgot')}
      </button>
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || !passwordOk || isLoading}>
        {isLoading ? t('auth.login.submitting') : t('auth.login.submit')}
      </button>
    </form>
  );
}

function RegisterForm() {
  const register = useAuthStore((s) => s.register);
  const isLoading = useAuthStore((s) => s.isLoading);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [touched, setTouched] = useState({ email: false, password: false, confirm: false });
  const emailOk = validEmail(email);
  const passwordOk = password.length >= MIN_PASSWORD;
  const confirmOk = confirm === password;
  const touch = (field: keyof typeof touched) => () => setTouched((s) => ({ ...s, [field]: true }));
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!emailOk || !passwordOk || !confirmOk || isLoading) return;
    void register(email.trim(), password, name.trim() || undefined);
  };
  return (
    <form className="auth-form" onSubmit={submit} noValidate>
      <TextField
        label={t('auth.register.nameLabel')}
        autoComplete="name"
        placeholder={t('auth.register.namePlaceholder')}
        value={name}
        onChange={useClearingSetter(setName)}
      />
      <TextField
        label={t('auth.register.emailLabel')}
        type="email"
        autoComplete="email"
        placeholder={t('auth.register.emailPlaceholder')}
        value={email}
        onChange={useClearingSetter(setEmail)}
        onBlur={touch('email')}
        error={touched.email && !emailOk ? t('auth.register.errEmailInvalid') : null}
      />
      <PasswordField
        label={t('auth.register.passwordLabel')}
        autoComplete="new-password"
        placeholder={t('auth.register.passwordPlaceholder')}
        value={password}
        onChange={useClearingSetter(setPassword)}
        onBlur={touch('password')}
        hint={t('auth.register.passwordHint')}
        error={touched.password && !passwordOk ? t('auth.register.errPasswordShort') : null}
        showLabel={t('auth.register.showPassword')}
        hideLabel={t('auth.register.hidePassword')}
      />
      <PasswordField
        label={t('auth.register.confirmLabel')}
        autoComplete="new-password"
        placeholder={t('auth.register.confirmPlaceholder')}
        value={confirm}
        onChange={useClearingSetter(setConfirm)}
        onBlur={touch('confirm')}
        error={touched.confirm && !confirmOk ? t('auth.register.errPasswordsMismatch') : null}
        showLabel={t('auth.register.showConfirm')}
        hideLabel={t('auth.register.hideConfirm')}
      />
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || !passwordOk || !confirmOk || isLoading}>
        {isLoading ? t('auth.register.submitting') : t('auth.register.submit')}
      </button>
    </form>
  );
}

function ForgotForm({ email, setEmail, onBack }: { email: string; setEmail: (v: string) => void; onBack: () => void }) {
  const forgotPassword = useAuthStore((s) => s.forgotPassword);
  const isLoading = useAuthStore((s) => s.isLoading);
  const [sent, setSent] = useState(false);
  const [touched, setTouched] = useState(false);
  const onEmail = useClearingSetter(setEmail);
  const emailOk = validEmail(email);
  if (sent) {
    return (
      <div className="auth-sent" role="status">
        <p>{t('auth.forgot.sent')}</p>
        <button type="button" className="btn btn--secondary btn--block" onClick={onBack}>
          {t('auth.forgot.back')}
        </button>
      </div>
    );
  }
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!emailOk || isLoading) return;
    try {
      await forgotPassword(email.trim());
      setSent(true);
    } catch {
      // The error box shows what went wrong.
    }
  };
  return (
    <form className="auth-form" onSubmit={(e) => void submit(e)} noValidate>
      <TextField
        label={t('auth.forgot.emailLabel')}
        type="email"
        autoComplete="email"
        placeholder={t('auth.forgot.emailPlaceholder')}
        value={email}
        onChange={onEmail}
        onBlur={() => setTouched(true)}
        error={touched && !emailOk ? t('auth.forgot.errEmailInvalid') : null}
      />
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || isLoading}>
        {isLoading ? t('auth.forgot.submitting') : t('auth.forgot.submit')}
      </button>
    </form>
  );
}

export interface SignInScreenProps {
  /** False after a failed guest sign-in: the screens return without that option. */
  allowGuest: boolean;
  onContinueAsGuest: () => void;
  initialMode?: SignInMode;
}

/** The full-window sign-in screens: register (the default), login and forgot. */
export function SignInScreen({ allowGuest, onContinueAsGuest, initialMode = 'register' }: SignInScreenProps) {
  const language = useLanguage();
  const clearError = useAuthStore((s) => s.clearError);
  const [mode, setModeState] = useState<SignInMode>(initialMode);
  const [emailOpen, setEmailOpen] = useState(false);
  const [loginEmail, setLoginEmail] = useState('');
  const setMode = (next: SignInMode) => {
    clearError();
    setModeState(next);
  };
  const social = mode === 'forgot' ? null : mode;

  return (
    <div className="auth-screen" data-testid="sign-in-screen" data-mode={mode}>
      <DragStrip />
      <main className="auth-card">
        <ProductMark size={44} />
        <h1 className="auth-card__title">{t(mode === 'login' ? 'auth.login.title' : mode === 'register' ? 'auth.register.title' : 'auth.forgot.title')}</h1>
        {mode === 'forgot' && <p className="auth-card__subtitle">{t('auth.forgot.subtitle')}</p>}
        <ErrorBox />
        {social && <ProviderButtons mode={social} />}
        {social && <Divider text={social === 'register' ? t('auth.register.dividerText') : pick(TEXT.loginDivider, language)} />}
        {social && (
          <Fold
            open={emailOpen}
            onToggle={() => setEmailOpen((v) => !v)}
            showText={t(`auth.${social}.emailOption`)}
            hideText={t(`auth.${social}.hideEmail`)}
          />
        )}
        {mode === 'login' && emailOpen && <LoginForm email={loginEmail} setEmail={setLoginEmail} onForgot={() => setMode('forgot')} />}
        {mode === 'register' && emailOpen && <RegisterForm />}
        {mode === 'forgot' && <ForgotForm email={loginEmail} setEmail={setLoginEmail} onBack={() => setMode('login')} />}

        <p className="auth-card__switch">
          {mode === 'login' && (
            <>
              {t('auth.login.noAccount')}{' '}
              <button type="button" className="link" onClick={() => setMode('register')}>
                {t('auth.login.createOne')}
              </button>
            </>
          )}
          {mode === 'register' && (
            <>
              {t('auth.register.haveAccount')}{' '}
              <button type="button" className="link" onClick={() => setMode('login')}>
                {t('auth.register.signIn')}
              </button>
            </>
          )}
          {mode === 'forgot' && (
            <>
              {t('auth.forgot.remember')}{' '}
              <button type="button" className="link" onClick={() => setMode('login')}>
                {t('auth.forgot.signIn')}
              </button>
            </>
          )}
        </p>
        {allowGuest && (
          <button type="button" className="btn btn--ghost btn--block auth-card__guest" onClick={onContinueAsGuest}>
            {pick(TEXT.guest, language)}
          </button>
        )}
      </main>
    </div>
  );
}
