// Toasts for rules the poll found triggered. A click reads the rule and opens the drawer.
import { useEffect } from 'react';
import { X } from 'lucide-react';
import { say, useLanguage } from '../../core';
import { useWindowEvent } from '../../workspace';
import { describeRule } from '../model/describe';
import type { AlertRule } from '../model/types';
import { ALERT_TOAST_SWEEP_MS } from '../state/alertToasts';
import { alertRulesStore, alertToastStore, useAlertToasts } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';

export function AlertToasts({ onOpenDrawer }: { onOpenDrawer(): void }) {
  const language = useLanguage();
  const toasts = useAlertToasts((s) => s.toasts);
  useWindowEvent('vexa:alert-rule-triggered', (rule) => {
    if (typeof rule.id === 'string' && typeof rule.symbol === 'string') alertToastStore.getState().add(rule as unknown as AlertRule);
  });
  useEffect(() => {
    if (!toasts.length) return;
    const timer = setInterval(() => alertToastStore.getState().sweep(), ALERT_TOAST_SWEEP_MS);
    return () => clearInterval(timer);
  }, [toasts.length]);
  if (!toasts.length) return null;

  return (
    <div className="al-toasts" aria-live="polite" data-testid="alert-toasts">
      {toasts.map(({ key, rule }) => (
        <div
          key={key}
          className="al-toast"
          role="status"
          onClick={() => {
            alertRulesStore.getState().acknowledge(rule.id);
            alertToastStore.getState().dismiss(key);
            onOpenDrawer();
          }}
        >
          <div className="al-toast__text">
            <b>{say(T.toast.title, { symbol: rule.symbol }, language)}</b>
            <span>{describeRule(rule, language)}</span>
          </div>
          <button
            type="button"
            className="al-icon-button"
            aria-label={say(T.toast.dismiss, undefined, language)}
            title={say(T.toast.dismiss, undefined, language)}
            onClick={(event) => {
              event.stopPropagation();
              alertRulesStore.getState().acknowledge(rule.id);
              alertToastStore.getState().dismiss(key);
            }}
          >
            <X size={12} aria-hidden />
          </button>
        </div>
      ))}
    </div>
  );
}
