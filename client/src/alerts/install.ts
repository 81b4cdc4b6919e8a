// Puts alerts into the page: the rule poller and the price-alert poller for full accounts, the
// "Alerts Fired Today" widget, and the per-user reset at sign-out.
import { lazy } from 'react';
import { onSessionReset, onSignedIn } from '../account';
import { KEYS, readText } from '../core';
import { registerWidgetBody } from '../workspace';
import { alertRulesStore, alertToastStore, priceAlertPoller, rulePoller } from './state/stores';

let installed = false;
let previousLaunch: string | null = null;

/** When the app was opened before this run; the widget counts alerts fired since then. */
export const previousLaunchTime = (): string | null => previousLaunch;

export function installAlerts(): void {
  if (installed) return;
  installed = true;
  // Read before this run's launch time replaces it.
  previousLaunch = readText(KEYS.lastAppOpenTs);
  onSignedIn(({ user, isGuest }) => {
    if (isGuest) {
      stopAlerts();
      return;
    }
    rulePoller.start();
    priceAlertPoller.start(user.id);
  });
  onSessionReset(stopAlerts);
  registerWidgetBody('triggered-alerts-today', lazy(() => import('./views/FiredTodayWidget')));
}

function stopAlerts(): void {
  rulePoller.stop();
  priceAlertPoller.stop();
  alertRulesStore.getState().reset();
  alertToastStore.getState().clear();
}
