// Texts shown for failed sign-ins. Pure: the session store decides when to show them.
import { pick, type Language } from '../core/i18n/language';
import { AUTH_TEXT } from './texts';
import { AuthRequestError } from './authApi';

export type SignInOperation = 'guest' | 'login' | 'register' | 'upgrade' | 'apple' | 'google' | 'forgot';

export const SIGN_IN_TEXTS = {
  invalidCredentials: { en: 'Invalid email or password', es: 'Email o contraseña incorrectos' },
  emailTaken: { en: 'Email already registered', es: 'Este email ya está registrado' },
  tooMany: { en: 'Too many attempts. Please try again later.', es: 'Demasiados intentos. Inténtalo más tarde.' },
  unreachable: {
    en: "Couldn't reach the server. Please check your connection and try again.",
    es: 'No se pudo contactar con el servidor. Revisa tu conexión e inténtalo de nuevo.',
  },
  unexpected: { en: 'An unexpected error occurred', es: 'Se produjo un error inesperado' },
  notAuthenticated: { en: 'Not authenticated', es: 'No has iniciado sesión' },
} as const;

const NETWORK_WORDS = /aborted|timeout|fetch|network/i;
const HOST_CONNECTION_FAILURE = /^error sending request for url/i;

function messageOf(error: unknown): string | undefined {
  if (typeof error === 'string') return error || undefined;
  if (error instanceof Error) return error.message || undefined;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message ? message : undefined;
}

function statusOf(error: unknown): number | undefined {
  const status = (error as { status?: unknown } | null)?.status;
  return typeof status === 'number' ? status : undefined;
}

function isNetworkKind(error: unknown, message: string | undefined): boolean {
  if (error instanceof AuthRequestError && error.isNetworkError) return true;
  const name = (error as { name?: unknown } | null)?.name;
  if (name === 'AbortError' || name === 'TimeoutError' || error instanceof TypeError) return true;
  if (typeof error === 'string' && HOST_CONNECTION_FAILURE.test(error)) return true;
  return message !== undefined && NETWORK_WORDS.test(message);
}

/**
 * The text for a failed sign-in. "Invalid email or password" belongs to the e-mail sign-in only:
 * for an upgrade with an expired guest token or a provider sign-in it would point at the wrong thing.
 */
export function signInErrorText(error: unknown, operation: SignInOperation, language?: Language): string {
  const status = statusOf(error);
  const message = messageOf(error);
  if (status === 401 && operation === 'login') return pick(SIGN_IN_TEXTS.invalidCredentials, language);
  if (status === 409) return pick(SIGN_IN_TEXTS.emailTaken, language);
  if (status === 429) return pick(SIGN_IN_TEXTS.tooMany, language);
  if (isNetworkKind(error, message)) {
    return message && !NETWORK_WORDS.test(message) && !HOST_CONNECTION_FAILURE.test(message)
      ? message
      : pick(SIGN_IN_TEXTS.unreachable, language);
  }
  return message ?? pick(SIGN_IN_TEXTS.unexpected, language);
}

const REFUSED_BY_SCOPE = /not allowed|scope|forbidden|permission denied|url not allowed/i;

/** Rewrites a failure to reach the backend during native Apple sign-in; answers from the backend pass unchanged. */
export function rewriteAppleFailure(error: unknown, language?: Language): unknown {
  if (statusOf(error) !== undefined) return error;
  const label = pick({ en: 'Apple sign-in', es: 'Inicio de sesión con Apple' }, language);
  const message = messageOf(error);
  const hasMessage = typeof error !== 'string' && message !== undefined;
  const name = (error as { name?: unknown } | null)?.name;
  if (name === 'AbortError' || name === 'TimeoutError' || (hasMessage && /aborted|timeout|timed out/i.test(message!))) {
    return new AuthRequestError(
      `${label}${pick({ en: ": couldn't reach the server in time. Please check your connection and try again.", es: ': no se pudo contactar con el servidor a tiempo. Revisa tu conexión e inténtalo de nuevo.' }, language)}`,
      { isNetworkError: true },
    );
  }
  if (hasMessage && (/fetch|network/i.test(message!) || REFUSED_BY_SCOPE.test(message!))) {
    return new AuthRequestError(
      `${label}${pick({ en: ": couldn't reach the server. Please check your connection and try again.", es: ': no se pudo contactar con el servidor. Revisa tu conexión e inténtalo de nuevo.' }, language)}`,
      { isNetworkError: true },
    );
  }
  if (hasMessage) return error;
  return new AuthRequestError(
    `${label}${pick({ en: ' failed unexpectedly. Please try again.', es: ' falló inesperadamente. Inténtalo de nuevo.' }, language)}`,
  );
}

const SILENT_PROVIDER_FAILURE = /cancelled|canceled|user_cancelled/i;

/** The text for a failed provider flow, or null when the user simply walked away from it. */
export function providerErrorText(error: unknown, provider: 'apple' | 'google', language?: Language): string | null {
  const message = messageOf(error);
  if (message === 'flow_not_completed') {
    return pick(provider === 'apple' ? AUTH_TEXT.social.appleNotCompleted : AUTH_TEXT.social.googleNotCompleted, language);
  }
  if (message && SILENT_PROVIDER_FAILURE.test(message)) return null;
  if (provider === 'google' && message && /popup_closed/i.test(message)) return null;
  return message ?? pick(provider === 'apple' ? AUTH_TEXT.social.appleFailed : AUTH_TEXT.social.googleFailed, language);
}

/** Whether a native sign-in failure is the user cancelling the system sheet. */
export function isNativeCancellation(error: unknown): boolean {
  const fields = [messageOf(error)];
  if (error && typeof error === 'object') {
    for (const field of ['code', 'error', 'message'] as const) {
      const value = (error as Record<string, unknown>)[field];
      if (typeof value === 'string') fields.push(value);
    }
  }
  return fields.some((text) => text !== undefined && /user_cancelled|cancelled|canceled/i.test(text));
}
