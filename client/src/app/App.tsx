import { useEffect, useState } from 'react';
import { AlertsBell } from '../alerts';
import { watchConnectivity } from '../core/api/connectivity';
import { DISTRIBUTION } from '../core/config/distribution';
import { platformFlags } from '../core/config/platform';
import {
  AccountDialog,
  AccountMenu,
  ConnectingScreen,
  SignInScreen,
  takeWebSignInReturn,
  useAuthStore,
} from '../account';
import { startAnalyticsWhenIdle, track } from '../core/telemetry/telemetry';
import {
  listenForMenuUpdateChecks,
  remoteConfigStore,
  RemoteConfigPresenter,
  scheduleUpdateCheck,
  startDeepLinks,
  UpdateCard,
} from '../updates';
import { DeskScreen, TourOverlay, useDeskShowing } from '../onboarding';
import { preloadWorkspaceFrame, WorkspaceFrame } from '../workspace';

export const RESTORE_WAIT_MS = 12_000;
export const GUEST_WAIT_MS = 18_000;

type GuestPhase = 'idle' | 'pending' | 'failed';

let started = false;

/** Start-up work of the application root that must happen once per page, not once per mount. */
function startOnce(): void {
  if (started) return;
  started = true;
  startDeepLinks();
  // The frame's chunk loads while the session is restored, so signing in does not wait for it.
  preloadWorkspaceFrame();
  listenForMenuUpdateChecks();
  track('app_open');
  startAnalyticsWhenIdle();
}

/** Restores the session, or takes a provider's return in a web build, now and on each fragment change. */
function useSessionStart(): void {
  useEffect(() => {
    let cancelled = false;
    const begin = async () => {
      const handled = await takeWebSignInReturn();
      if (!cancelled && !handled) await useAuthStore.getState().initialize();
    };
    void begin();
    const onHashChange = () => void takeWebSignInReturn();
    window.addEventListener('hashchange', onHashChange);
    return () => {
      cancelled = true;
      window.removeEventListener('hashchange', onHashChange);
    };
  }, []);
}

/** Remote configuration once the session is known and again when guest status changes; updates after sign-in. */
function useSessionFollowers(): void {
  const isInitialized = useAuthStore((s) => s.isInitialized);
  const isGuest = useAuthStore((s) => s.isGuest);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);

  useEffect(() => {
    if (!isInitialized) return;
    remoteConfigStore.getState().reset();
    void remoteConfigStore.getState().fetchConfig();
  }, [isInitialized, isGuest]);

  useEffect(() => {
    if (!isAuthenticated) return;
    return scheduleUpdateCheck();
  }, [isAuthenticated]);
}

export function App() {
  const isInitialized = useAuthStore((s) => s.isInitialized);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const [guestPhase, setGuestPhase] = useState<GuestPhase>('idle');
  const deskShowing = useDeskShowing();

  useEffect(() => {
    startOnce();
    return watchConnectivity(window);
  }, []);
  useSessionStart();
  useSessionFollowers();

  const continueAsGuest = async () => {
    setGuestPhase('pending');
    await useAuthStore.getState().loginAsGuest();
    const after = useAuthStore.getState();
    if (after.isAuthenticated) setGuestPhase('idle');
    else if (after.error) setGuestPhase('failed');
  };

  let screen;
  if (!isInitialized) {
    screen = <ConnectingScreen waitMs={RESTORE_WAIT_MS} onRetry={() => void useAuthStore.getState().retrySessionRestore()} />;
  } else if (!isAuthenticated && guestPhase === 'pending') {
    screen = <ConnectingScreen waitMs={GUEST_WAIT_MS} onRetry={() => void continueAsGuest()} />;
  } else if (!isAuthenticated) {
    screen = <SignInScreen allowGuest={guestPhase !== 'failed'} onContinueAsGuest={() => void continueAsGuest()} />;
  } else if (deskShowing) {
    screen = <DeskScreen />;
  } else {
    screen = (
      <>
        <TourOverlay />
        <WorkspaceFrame
          account={
            <>
              <AlertsBell />
              <AccountMenu />
            </>
          }
        />
        <AccountDialog />
      </>
    );
  }

  return (
    <div className="app-root" data-distribution={DISTRIBUTION} data-in-host={platformFlags.isInHost}>
      {screen}
      <UpdateCard />
      {isInitialized && <RemoteConfigPresenter />}
    </div>
  );
}
