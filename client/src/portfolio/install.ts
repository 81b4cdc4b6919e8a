// Puts the portfolio into the page: the panel body, the dashboard widget, and the per-user reset at
// sign-out so the next account never sees this one's holdings or linked accounts.
import { lazy } from 'react';
import { onSessionReset } from '../account';
import { registerPanelBody, registerWidgetBody } from '../workspace';
import { brokerageStore, portfolioStore } from './state/stores';

let installed = false;

export function installPortfolio(): void {
  if (installed) return;
  installed = true;
  registerPanelBody('portfolio', lazy(() => import('./views/PortfolioPanel')));
  registerWidgetBody('portfolio', lazy(() => import('./views/PortfolioWidget')));
  onSessionReset(() => {
    portfolioStore.getState().reset();
    brokerageStore.getState().reset();
  });
}
