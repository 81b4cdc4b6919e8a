// The page's portfolio and brokerage stores, over the shared API client. The brokerage link comes
// back through the app's callback link, which the page receives as a window event.
import { useStore } from 'zustand';
import { apiClient } from '../../core';
import { openOutsideLink } from '../../ui';
import { onWindowEvent } from '../../workspace';
import { createBrokerageStore, type BrokerageState } from './createBrokerageStore';
import { createPortfolioStore, type PortfolioState } from './createPortfolioStore';
import { createBrokerageApi, createPortfolioApi } from './portfolioApi';

export const portfolioApi = createPortfolioApi(apiClient);

export const portfolioStore = createPortfolioStore({ api: portfolioApi });

export const brokerageStore = createBrokerageStore({
  api: createBrokerageApi(apiClient),
  openExternal: (url) => openOutsideLink(url),
  onCallback: (handler) => void onWindowEvent('brokerage-connect-callback', () => handler()),
});

export const usePortfolioStore = <T,>(selector: (state: PortfolioState) => T): T => useStore(portfolioStore, selector);
export const useBrokerageStore = <T,>(selector: (state: BrokerageState) => T): T => useStore(brokerageStore, selector);
