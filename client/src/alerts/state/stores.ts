// The page's alert stores over the shared API client, and what a newly triggered rule sets off.
import { useStore } from 'zustand';
import { apiClient, KEYS, readJson, say, writeJson } from '../../core';
import { sendIntent, sendWindowEvent } from '../../workspace';
import { describeRule } from '../model/describe';
import { priceNotification } from '../model/priceAlerts';
import type { AlertRule, PriceAlert } from '../model/types';
import { ALERT_TEXT as T } from '../texts';
import { createAlertsApi } from './alertsApi';
import { createAlertRulesStore, type AlertRulesState } from './createAlertRulesStore';
import { createAlertToastStore, type AlertToastState } from './alertToasts';
import { notifier } from './notifier';
import { createPriceAlertPoller } from './priceAlertPoller';
import { createRulePoller, documentSignals } from './rulePoller';

export const alertsApi = createAlertsApi(apiClient);

const openDrawer = () => sendIntent('vexa:open-alerts-drawer');

function announceRule(rule: AlertRule): void {
  sendWindowEvent('vexa:alert-rule-triggered', rule as unknown as Record<string, unknown>);
  if (rule.deliverPush === false) return;
  const symbol = rule.symbol.toUpperCase();
  void notifier.notify(say(T.notification, { symbol }, 'en'), describeRule(rule, 'en'), openDrawer, `alert-rule-${rule.id}`);
}

export const alertRulesStore = createAlertRulesStore({ api: alertsApi, announce: announceRule });
export const alertToastStore = createAlertToastStore();

export const rulePoller = createRulePoller({
  refresh: () => alertRulesStore.getState().refresh(),
  pollOnce: () => alertRulesStore.getState().pollOnce(),
  page: documentSignals,
});

function raisePriceAlert(alert: PriceAlert): void {
  const { title, body } = priceNotification(alert, 'en');
  void notifier.notify(title, body, openDrawer, `price-alert-${alert.id}`);
  sendWindowEvent('alert-triggered', alert as unknown as Record<string, unknown>);
}

export const priceAlertPoller = createPriceAlertPoller({
  fetchUnread: () => alertsApi.priceAlerts(true),
  raise: raisePriceAlert,
  notified: {
    read: () => readJson<unknown>(KEYS.notifiedPriceAlerts, null),
    write: (value) => writeJson(KEYS.notifiedPriceAlerts, value),
  },
});

export const useAlertRules = <T,>(selector: (state: AlertRulesState) => T): T => useStore(alertRulesStore, selector);
export const useAlertToasts = <T,>(selector: (state: AlertToastState) => T): T => useStore(alertToastStore, selector);
