// The update, remote-configuration and deep-link machinery of this page, wired to the host.
import { useStore } from 'zustand';
import { deviceId } from '../core/config/deviceId';
import { platformFlags, platformName } from '../core/config/platform';
import { buildSettings } from '../core/config/buildSettings';
import { selectFetcher } from '../core/api/transport';
import {
  appVersion,
  checkUpdate,
  currentBridge,
  currentDeepLinks,
  downloadAndInstall,
  focusMainWindow,
  listenHost,
  restartProcess,
} from '../core/host/commands';
import { backendLocale } from '../core/i18n/language';
import { localArea } from '../core/persistence/storage';
import { setPendingAttributionToken } from '../core/telemetry/attribution';
import { flushSync, reportError, track } from '../core/telemetry/telemetry';
import { createRemoteConfigStore, type RemoteConfigState } from './createRemoteConfigStore';
import { createUpdateStore, type UpdateState } from './createUpdateStore';
import { classifyDeepLink } from './deepLinks';
import { flushPendingSaves } from '../core/persistence/pendingSaves';

export const UPDATE_CHECK_DELAY_MS = 3000;

/** Updates run only inside the desktop host, never on touch devices or in a web build. */
export const updatesEnabled = () => Boolean(currentBridge()) && !platformFlags.isTouch && !platformFlags.isWebBuild;

export const updateStore = createUpdateStore({
  enabled: updatesEnabled,
  check: checkUpdate,
  install: downloadAndInstall,
  restart: restartProcess,
  beforeRestart: async () => {
    await flushPendingSaves();
    flushSync();
  },
  report: (error, tags) => reportError(error, tags),
});

export async function runningVersion(): Promise<string> {
  try {
    return (await appVersion()) || '0.0.0';
  } catch {
    return '0.0.0';
  }
}

export const remoteConfigStore = createRemoteConfigStore({
  request: (path, method) => {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    if (deviceId) headers['X-Device-Id'] = deviceId;
    return selectFetcher()(`${buildSettings.API_URL}${path}`, { method, headers });
  },
  query: async () => ({ platform: platformName, version: await runningVersion(), locale: backendLocale() }),
  storage: localArea,
});

export const useUpdateStore = <T>(selector: (state: UpdateState) => T) => useStore(updateStore, selector);
export const useRemoteConfigStore = <T>(selector: (state: RemoteConfigState) => T) => useStore(remoteConfigStore, selector);

let menuListening = false;

/** "Check for Updates..." in the host's menu; registered once when the application root starts. */
export function listenForMenuUpdateChecks(): void {
  if (menuListening || !currentBridge()) return;
  menuListening = true;
  listenHost('menu-check-for-updates', () => void updateStore.getState().checkForUpdates()).catch((error) => {
    menuListening = false;
    console.warn('[Vexa:updater] could not listen for the menu', error);
  });
}

/** Checks 3 s after a sign-in; a sign-out before then cancels the check. Returns the cancel function. */
export function scheduleUpdateCheck(): () => void {
  if (!updatesEnabled()) return () => undefined;
  const timer = setTimeout(() => void updateStore.getState().checkForUpdates(), UPDATE_CHECK_DELAY_MS);
  return () => clearTimeout(timer);
}

function handleDeepLinks(urls: unknown): void {
  if (!Array.isArray(urls)) return;
  for (const text of urls) {
    if (typeof text !== 'string') continue;
    const action = classifyDeepLink(text);
    if (action.kind === 'invalid') {
      console.warn('[Vexa:deep-link] skipped an address that could not be read');
      continue;
    }
    if (action.kind === 'none') continue;
    void focusMainWindow().catch(() => undefined);
    if (action.kind === 'attribution') {
      setPendingAttributionToken(action.token, localArea());
      track('deep_link_attribution_token');
    } else if (action.kind === 'brokerage') {
      window.dispatchEvent(new Event('brokerage-connect-callback'));
      track('deep_link_brokerage_callback');
    }
  }
}

let deepLinksStarted = false;

/** Subscribes once, at the start of the application root; outside the host it logs once and stays quiet. */
export function startDeepLinks(): void {
  if (deepLinksStarted) return;
  deepLinksStarted = true;
  if (!currentBridge()) {
    console.info('[Vexa:deep-link] no desktop host: deep links are not available');
    return;
  }
  listenHost<string[]>('deep-link://new-url', handleDeepLinks).catch((error) =>
    console.warn('[Vexa:deep-link] could not subscribe', error),
  );
  currentDeepLinks()
    .then((urls) => handleDeepLinks(urls ?? []))
    .catch(() => undefined);
}
