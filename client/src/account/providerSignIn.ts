// Runs an Apple or Google sign-in from the sign-in screens or the account dialog.
import { API_URL } from '../core/config/buildSettings';
import { platformFlags } from '../core/config/platform';
import {
  appleSignIn,
  appleSignInSupported,
  closeWindow,
  createWebviewWindow,
  currentBridge,
  openUrl,
} from '../core/host/commands';
import { pick } from '../core/i18n/language';
import { AUTH_TEXT } from './texts';
import { track } from '../core/telemetry/telemetry';
import { authApi } from './authApiInstance';
import { authorizationUrl, pollSecret, rememberPendingFlow, secureUuid, webState, type Provider } from './providerFlow';
import { providerSettings } from './providerSettings';
import { isNativeCancellation, providerErrorText } from './signInErrors';
import { pollForTokens } from './signInPoll';
import { authStore } from './useAuthStore';

const APPLE_WINDOW = 'apple-signin';

/** Builds whose page is the provider's return address: the web build, or a page outside the host. */
export function returnsThroughPage(): boolean {
  return platformFlags.isWebBuild || !currentBridge();
}

let appleSupport: Promise<boolean> | null = null;

function nativeAppleSupported(): Promise<boolean> {
  if (platformFlags.isWebBuild || !currentBridge() || !(platformFlags.isMac || platformFlags.isIOSLike)) {
    return Promise.resolve(false);
  }
  appleSupport ??= appleSignInSupported()
    .then((answer) => Boolean(answer?.supported))
    .catch(() => false);
  return appleSupport;
}

function startPageFlow(provider: Provider): void {
  const sessionId = secureUuid();
  rememberPendingFlow({ id: sessionId, provider, startedAt: Date.now() });
  window.location.assign(authorizationUrl(provider, providerSettings, API_URL, webState(sessionId, window.location.origin)));
}

async function openAppleWindow(url: string): Promise<void> {
  await closeWindow(APPLE_WINDOW).catch(() => undefined);
  try {
    await createWebviewWindow({
      label: APPLE_WINDOW,
      url,
      title: pick({ en: 'Sign in with Apple', es: 'Iniciar sesión con Apple' }),
      width: 520,
      height: 720,
      center: true,
      resizable: false,
      minimizable: false,
      maximizable: false,
      alwaysOnTop: true,
    });
  } catch {
    await openUrl(url);
  }
}

async function pollAndSignIn(provider: Provider, sessionId: string, secret: string): Promise<void> {
  const label = pick(provider === 'apple' ? AUTH_TEXT.social.appleFailed : AUTH_TEXT.social.googleFailed);
  try {
    const tokens = await pollForTokens({
      request: () => authApi.poll(provider, sessionId, secret),
      label,
      watchFocus: !platformFlags.isIOSLike,
    });
    if (provider === 'apple') await closeWindow(APPLE_WINDOW).catch(() => undefined);
    await authStore.getState().setTokens(tokens.accessToken, tokens.refreshToken, tokens.user);
    track('auth_succeeded', { method: provider });
  } catch (error) {
    if (provider === 'apple') await closeWindow(APPLE_WINDOW).catch(() => undefined);
    throw error;
  }
}

async function runProvider(provider: Provider): Promise<void> {
  if (provider === 'apple' && (await nativeAppleSupported())) {
    const nonce = secureUuid();
    try {
      const result = await appleSignIn(nonce);
      await authStore.getState().loginWithApple(result, nonce);
      return;
    } catch (error) {
      if (isNativeCancellation(error)) return;
      console.warn('[Vexa:session] native Apple sign-in failed, using the web flow');
    }
  }
  if (returnsThroughPage()) {
    startPageFlow(provider);
    return;
  }
  const sessionId = secureUuid();
  const secret = pollSecret();
  await authApi.openPoll(provider, sessionId, secret);
  const url = authorizationUrl(provider, providerSettings, API_URL, sessionId);
  if (provider === 'apple') await openAppleWindow(url);
  else await openUrl(url);
  await pollAndSignIn(provider, sessionId, secret);
}

/** Runs the flow and shows its failure on the sign-in screens; a user who cancelled sees nothing. */
export async function signInWithProvider(provider: Provider): Promise<void> {
  authStore.getState().clearError();
  try {
    await runProvider(provider);
  } catch (error) {
    const text = providerErrorText(error, provider);
    if (text) {
      authStore.getState().setError(text);
      track('auth_failed', { method: provider, reason: text });
    }
  }
}
