// Push for this computer in the page. The messaging service's library is not part of this build, so the
// port is absent and set-up gives up; tear-down still runs before every sign-out (and account deletion),
// while the session's token works, so a token an earlier build registered is deleted at the backend.
import { authStore, beforeSignOut, isGuestUser, onSignedIn } from '../../../account';
import { apiClient, KEYS, platformFlags, pushMessagingConfigured, readText, removeKey, writeText } from '../../../core';
import { createPushController, pushWanted, type MessagingPort } from './pushController';

const messaging: MessagingPort | null = null;

async function permission(): Promise<string> {
  if (typeof window === 'undefined' || typeof window.Notification !== 'function') return 'denied';
  const now = window.Notification.permission;
  if (now !== 'default') return now;
  return window.Notification.requestPermission().catch(() => 'denied');
}

export const pushController = createPushController({
  messaging,
  permission,
  http: apiClient,
  storedToken: {
    read: () => readText(KEYS.fcmActiveToken),
    write: (token) => writeText(KEYS.fcmActiveToken, token),
    clear: () => removeKey(KEYS.fcmActiveToken),
  },
  onCard: () => undefined,
});

function decide(isGuest: boolean): void {
  const wanted = pushWanted({
    webBuild: platformFlags.isWebBuild,
    touch: platformFlags.isTouch,
    signedIn: true,
    guest: isGuest,
    configured: pushMessagingConfigured,
    switchOn: readText(KEYS.desktopPushEnabled) === 'true',
  });
  void (wanted ? pushController.setUp() : pushController.tearDown());
}

/** Installed with the workspace, which may load after the first sign-in: a session already open counts too. */
export function installPush(): void {
  onSignedIn(({ isGuest }) => decide(isGuest));
  beforeSignOut(() => pushController.tearDown());
  const { isAuthenticated, user } = authStore.getState();
  if (isAuthenticated && user) decide(isGuestUser(user));
}

/** The settings switch changed: set push up or tear it down at once for the session that is open. */
export function applyPushSwitch(): void {
  const { isAuthenticated, user } = authStore.getState();
  if (isAuthenticated && user) decide(isGuestUser(user));
}
