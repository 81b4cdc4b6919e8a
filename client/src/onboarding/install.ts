// Puts onboarding into the page: the desk decision at each sign-in, the `onboarding` side the
// workspace waits for, and the per-user reset at sign-out.
import { onSessionReset, onSignedIn } from '../account';
import { KEYS, readJson, readText, track } from '../core';
import { provideWorkspaceIntegration } from '../workspace';
import { shouldShowDesk } from './model/deskConditions';
import { deskStore, setDeskShowing } from './state/deskStore';
import { tourStore } from './state/tourStore';

let installed = false;

export function installOnboarding(): void {
  if (installed) return;
  installed = true;
  provideWorkspaceIntegration({
    onboarding: {
      showing: () => deskStore.getState().showing,
      subscribe: (listener) => deskStore.subscribe(listener),
    },
  });
  onSignedIn(({ user, isGuest, isNew }) => {
    const show = shouldShowDesk({
      isGuest,
      isNew,
      createdAt: user.createdAt,
      now: Date.now(),
      templateShown: readText(KEYS.onboardingTemplateShown),
      workspaces: readJson<unknown>(KEYS.workspaces, null),
    });
    setDeskShowing(show);
    if (show) track('onboarding_template_picker_shown');
  });
  onSessionReset(() => {
    setDeskShowing(false);
    if (tourStore.getState().status === 'running') tourStore.setState({ status: 'idle', currentTourId: null, step: 0 });
  });
}
