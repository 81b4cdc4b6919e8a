import { useState, type FormEvent } from 'react';
import { ChevronDown, ChevronUp, Mail } from 'lucide-react';
import { pick, useLanguage } from '../../core/i18n/language';
import { AUTH_TEXT } from '../texts';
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
        label={pick(AUTH_TEXT.login.emailLabel)}
        type="email"
        autoComplete="email"
        placeholder={pick(AUTH_TEXT.login.emailPlaceholder)}
        value={email}
        onChange={onEmail}
        onBlur={() => setTouched((s) => ({ ...s, email: true }))}
        error={touched.email && !emailOk ? pick(AUTH_TEXT.login.errEmailInvalid) : null}
      />
      <PasswordField
        label={pick(AUTH_TEXT.login.passwordLabel)}
        autoComplete="current-password"
        placeholder={pick(AUTH_TEXT.login.passwordPlaceholder)}
        value={password}
        onChange={onPassword}
        onBlur={() => setTouched((s) => ({ ...s, password: true }))}
        error={touched.password && !passwordOk ? pick(AUTH_TEXT.login.errPasswordRequired) : null}
        showLabel={pick(AUTH_TEXT.login.showPassword)}
        hideLabel={pick(AUTH_TEXT.login.hidePassword)}
      />
      <button type="button" className="link auth-form__forgot" onClick={onForgot}>
        {pick(AUTH_TEXT.login.forgot)}
      </button>
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || !passwordOk || isLoading}>
        {isLoading ? pick(AUTH_TEXT.login.submitting) : pick(AUTH_TEXT.login.submit)}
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
        label={pick(AUTH_TEXT.register.nameLabel)}
        autoComplete="name"
        placeholder={pick(AUTH_TEXT.register.namePlaceholder)}
        value={name}
        onChange={useClearingSetter(setName)}
      />
      <TextField
        label={pick(AUTH_TEXT.register.emailLabel)}
        type="email"
        autoComplete="email"
        placeholder={pick(AUTH_TEXT.register.emailPlaceholder)}
        value={email}
        onChange={useClearingSetter(setEmail)}
        onBlur={touch('email')}
        error={touched.email && !emailOk ? pick(AUTH_TEXT.register.errEmailInvalid) : null}
      />
      <PasswordField
        label={pick(AUTH_TEXT.register.passwordLabel)}
        autoComplete="new-password"
        placeholder={pick(AUTH_TEXT.register.passwordPlaceholder)}
        value={password}
        onChange={useClearingSetter(setPassword)}
        onBlur={touch('password')}
        hint={pick(AUTH_TEXT.register.passwordHint)}
        error={touched.password && !passwordOk ? pick(AUTH_TEXT.register.errPasswordShort) : null}
        showLabel={pick(AUTH_TEXT.register.showPassword)}
        hideLabel={pick(AUTH_TEXT.register.hidePassword)}
      />
      <PasswordField
        label={pick(AUTH_TEXT.register.confirmLabel)}
        autoComplete="new-password"
        placeholder={pick(AUTH_TEXT.register.confirmPlaceholder)}
        value={confirm}
        onChange={useClearingSetter(setConfirm)}
        onBlur={touch('confirm')}
        error={touched.confirm && !confirmOk ? pick(AUTH_TEXT.register.errPasswordsMismatch) : null}
        showLabel={pick(AUTH_TEXT.register.showConfirm)}
        hideLabel={pick(AUTH_TEXT.register.hideConfirm)}
      />
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || !passwordOk || !confirmOk || isLoading}>
        {isLoading ? pick(AUTH_TEXT.register.submitting) : pick(AUTH_TEXT.register.submit)}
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
        <p>{pick(AUTH_TEXT.forgot.sent)}</p>
        <button type="button" className="btn btn--secondary btn--block" onClick={onBack}>
          {pick(AUTH_TEXT.forgot.back)}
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
        label={pick(AUTH_TEXT.forgot.emailLabel)}
        type="email"
        autoComplete="email"
        placeholder={pick(AUTH_TEXT.forgot.emailPlaceholder)}
        value={email}
        onChange={onEmail}
        onBlur={() => setTouched(true)}
        error={touched && !emailOk ? pick(AUTH_TEXT.forgot.errEmailInvalid) : null}
      />
      <button type="submit" className="btn btn--primary btn--block" disabled={!emailOk || isLoading}>
        {isLoading ? pick(AUTH_TEXT.forgot.submitting) : pick(AUTH_TEXT.forgot.submit)}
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
        <h1 className="auth-card__title">{pick(AUTH_TEXT[mode].title)}</h1>
        {mode === 'forgot' && <p className="auth-card__subtitle">{pick(AUTH_TEXT.forgot.subtitle)}</p>}
        <ErrorBox />
        {social && <ProviderButtons mode={social} />}
        {social && <Divider text={social === 'register' ? pick(AUTH_TEXT.register.dividerText) : pick(TEXT.loginDivider, language)} />}
        {social && (
          <Fold
            open={emailOpen}
            onToggle={() => setEmailOpen((v) => !v)}
            showText={pick(AUTH_TEXT[social].emailOption)}
            hideText={pick(AUTH_TEXT[social].hideEmail)}
          />
        )}
        {mode === 'login' && emailOpen && <LoginForm email={loginEmail} setEmail={setLoginEmail} onForgot={() => setMode('forgot')} />}
        {mode === 'register' && emailOpen && <RegisterForm />}
        {mode === 'forgot' && <ForgotForm email={loginEmail} setEmail={setLoginEmail} onBack={() => setMode('login')} />}

        <p className="auth-card__switch">
          {mode === 'login' && (
            <>
              {pick(AUTH_TEXT.login.noAccount)}{' '}
              <button type="button" className="link" onClick={() => setMode('register')}>
                {pick(AUTH_TEXT.login.createOne)}
              </button>
            </>
          )}
          {mode === 'register' && (
            <>
              {pick(AUTH_TEXT.register.haveAccount)}{' '}
              <button type="button" className="link" onClick={() => setMode('login')}>
                {pick(AUTH_TEXT.register.signIn)}
              </button>
            </>
          )}
          {mode === 'forgot' && (
            <>
              {pick(AUTH_TEXT.forgot.remember)}{' '}
              <button type="button" className="link" onClick={() => setMode('login')}>
                {pick(AUTH_TEXT.forgot.signIn)}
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
