// The page's start-up steps that run before and around the first render.
import { authStore } from './session/useAuthStore';
import { onSignedIn } from './session/sessionHooks';
import { afterSignInTelemetry, flushSync, setTelemetryTokenSource, startErrorReporting } from './telemetry/telemetry';
import { migrateLegacyKeys } from './persistence/migrateLegacyKeys';

let prepared = false;

/** Error reporting first, then the move of former keys; both before anything renders. */
export function prepareBeforeRender(): void {
  if (prepared) return;
  prepared = true;
  startErrorReporting();
  migrateLegacyKeys();
  setTelemetryTokenSource(() => authStore.getState().accessToken);
  onSignedIn(({ user, isGuest }) => afterSignInTelemetry(user, isGuest));
  window.addEventListener('pagehide', () => flushSync());
}
