// Puts the settings panel into the dock and starts watching update checks for its "Up to date".
import { lazy } from 'react';
import { registerPanelBody } from '../workspace';
import { watchUpdateChecks } from './state/updateCheckRun';

let installed = false;

export function installSettings(): void {
  if (installed) return;
  installed = true;
  watchUpdateChecks();
  registerPanelBody('settings', lazy(() => import('./views/SettingsPanel')));
}
