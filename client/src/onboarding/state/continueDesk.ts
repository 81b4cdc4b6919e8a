// "Continue" on the desk screen: the chosen preset goes onto the current workspace, an empty
// watchlist gets the preset's symbols, and the screen closes.
import { assetStore } from '../../watchlists';
import { KEYS, track, writeText } from '../../core';
import { applyDashboardTemplate, sendWindowEvent } from '../../workspace';
import { setDeskShowing } from './deskStore';

/** How long Continue waits for the first watchlist load, so the seeding sees the real list. */
export const WATCHLIST_WAIT_MS = 8000;

function watchlistLoaded(): Promise<void> {
  const ready = () => {
    const s = assetStore.getState();
    return !s.watchlistLoading && s.watchlists.length > 0;
  };
  if (ready()) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(done, WATCHLIST_WAIT_MS);
    const stop = assetStore.subscribe(() => ready() && done());
    function done() {
      clearTimeout(timer);
      stop();
      resolve();
    }
  });
}

export async function continueWithDesk(templateId: string): Promise<void> {
  await watchlistLoaded();
  const result = applyDashboardTemplate(templateId, { seedWatchlistIfEmpty: true });
  track('onboarding_template_picked', { templateId });
  writeText(KEYS.onboardingTemplateShown, '1');
  sendWindowEvent('vexa:onboarding-template-applied', { templateId, workspaceId: result?.workspaceId ?? null });
  setDeskShowing(false);
}
