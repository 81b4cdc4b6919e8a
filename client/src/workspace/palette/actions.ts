// The palette's action set: what each result and quick action does to the rest of the terminal.
import { classifySymbol } from '../../market';
import { sendIntent, sendWindowEvent } from '../events/windowEvents';
import { integrations } from '../integration/providers';
import { useLayoutStore } from '../layout/useLayoutStore';
import { showToast } from '../toasts/toast';
import { applyDashboardTemplate } from '../workspaces/operations';
import { findTemplate } from '../workspaces/templates';
import { WORKSPACE_TEXT } from '../workspaces/texts';
import { pick, say } from '../../core';
import type { PaletteAction } from './commands';
import { QUICK_TEMPLATES, type QuickAction } from './quickActions';

export function runPaletteAction(action: PaletteAction): void {
  const layout = useLayoutStore.getState();
  switch (action.type) {
    case 'open-asset': {
      const asset = { symbol: action.symbol, name: action.symbol, type: classifySymbol(action.symbol) };
      layout.openAssetTab(asset, undefined, { section: action.section });
      if (action.section) sendWindowEvent('vexa:focus-asset-section', { symbol: action.symbol, section: action.section });
      return;
    }
    case 'open-panel':
      ({
        dashboard: layout.openDashboardTab,
        portfolio: layout.openPortfolioTab,
        'earnings-calendar': layout.openEarningsCalendarTab,
        settings: layout.openSettingsTab,
        status: layout.openStatusTab,
        memory: layout.openMemoryTab,
      })[action.panel]();
      return;
    case 'dashboard-view':
      layout.openDashboardTab();
      sendIntent('vexa:focus-dashboard-view', { view: action.view });
      return;
    case 'ask':
      askChat(action.text, action.routingHint);
      return;
    case 'persona':
      sendIntent('vexa:set-chat-persona', { persona: action.persona });
      return;
    case 'focus-widget': {
      layout.openDashboardTab();
      const payload: { widget: string; symbol?: string; market?: string } = { widget: action.widget };
      if (action.symbol) payload.symbol = action.symbol;
      if (action.market) payload.market = action.market;
      sendIntent('vexa:focus-widget', payload);
      return;
    }
    case 'switch-workspace':
      sendWindowEvent('vexa:switch-workspace', { name: action.name });
      return;
    case 'create-workspace':
      sendWindowEvent('vexa:open-create-workspace');
      return;
    case 'forget-memory':
      layout.openSettingsTab();
      sendIntent('vexa:memory-forget', action.all ? { all: true } : { symbol: action.symbol });
      return;
    case 'insider-history':
      layout.openDashboardTab();
      sendIntent('vexa:open-insider-history', { name: action.name });
      return;
    case 'templates':
      layout.openDashboardTab();
      sendWindowEvent('vexa:open-template-picker');
      return;
    case 'none':
      return;
  }
}

/** Opens the chat column when it is collapsed and hands the question to the chat. */
export function askChat(text: string, routingHint?: string): void {
  useLayoutStore.getState().openColumn('chat');
  integrations().chat.ask(routingHint ? { text, routingHint } : { text });
}

export function runQuickAction(action: QuickAction): void {
  switch (action.kind) {
    case 'help':
      return;
    case 'watchlist':
      sendIntent('vexa:open-watchlist-quickadd', {});
      return;
    case 'template': {
      if (action.templateId && QUICK_TEMPLATES.has(action.templateId)) {
        const result = applyDashboardTemplate(action.templateId, { seedWatchlistIfEmpty: true });
        const template = findTemplate(action.templateId);
        if (result && template) {
          showToast('success', say(WORKSPACE_TEXT.applied, { name: pick({ en: template.name, es: template.nameEs }) }));
        }
      } else {
        sendWindowEvent('vexa:open-template-picker');
      }
      return;
    }
    case 'note':
      if (action.symbol) sendWindowEvent('vexa:open-asset-notes', { symbol: action.symbol, ...(action.content ? { content: action.content } : {}) });
      return;
    case 'alert': {
      const { symbol, operator, threshold, message } = action.alert;
      sendIntent('vexa:open-alert-composer', {
        ...(symbol ? { symbol } : {}),
        ...(operator ? { operator } : {}),
        ...(threshold !== undefined ? { threshold } : {}),
        ...(message ? { message } : {}),
      });
      return;
    }
  }
}
