// Puts the AI Portfolio into the page: the panel body, and the reset at sign-out so the next account
// never sees this one's dashboard.
import { lazy } from 'react';
import { onSessionReset } from '../account';
import { registerPanelBody } from '../workspace';
import { botStore } from './state/stores';

let installed = false;

export function installBot(): void {
  if (installed) return;
  installed = true;
  registerPanelBody('botPortfolio', lazy(() => import('./views/BotPortfolioPanel')));
  onSessionReset(() => botStore.getState().reset());
}
