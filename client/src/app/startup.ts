// The page's start-up steps that run before and around the first render.
import { authStore, captureWebSignInReturn, onSignedIn } from '../account';
import { installAsset } from '../asset';
import { installBot } from '../bot';
import { migrateLegacyKeys } from '../core/persistence/migrateLegacyKeys';
import { installAlerts } from '../alerts';
import { installMemory } from '../memory';
import { installWidgetAnalysis } from '../analysis';
import { installPortfolio } from '../portfolio';
import { installWatchlists } from '../watchlists';
import { installOnboarding } from '../onboarding';
import { installSettings } from '../settings';
import { afterSignInTelemetry, flushSync, setTelemetryTokenSource, startErrorReporting } from '../core/telemetry/telemetry';

let prepared = false;

/**
 * Before anything renders: a provider's return comes off the address first (it carries tokens),
 * then error reporting starts, then keys of the former product name move.
 */
export function prepareBeforeRender(): void {
  if (prepared) return;
  prepared = true;
  captureWebSignInReturn();
  startErrorReporting();
  migrateLegacyKeys();
  setTelemetryTokenSource(() => authStore.getState().accessToken);
  onSignedIn(({ user, isGuest }) => afterSignInTelemetry(user, isGuest));
  // Before the session is restored, so the first sign-in already loads the lists.
  installWatchlists();
  installPortfolio();
  installBot();
  installAlerts();
  installAsset();
  installMemory();
  installWidgetAnalysis();
  installSettings();
  installOnboarding();
  window.addEventListener('pagehide', () => flushSync());
}
