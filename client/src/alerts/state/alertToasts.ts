// The triggered-rule toasts at the top right: three at most (the oldest goes), each for 8 s.
import { createStore } from 'zustand/vanilla';
import type { AlertRule } from '../model/types';

export const ALERT_TOAST_MS = 8000;
export const ALERT_TOAST_MAX = 3;
export const ALERT_TOAST_SWEEP_MS = 1000;

export interface AlertToast {
  key: number;
  rule: AlertRule;
  expiresAt: number;
}

export interface AlertToastState {
  toasts: AlertToast[];
  add(rule: AlertRule): void;
  dismiss(key: number): void;
  sweep(): void;
  clear(): void;
}

export function createAlertToastStore(now: () => number = Date.now) {
  let counter = 0;
  return createStore<AlertToastState>()((set, get) => ({
    toasts: [],
    add(rule) {
      const toast = { key: ++counter, rule, expiresAt: now() + ALERT_TOAST_MS };
      set({ toasts: [...get().toasts, toast].slice(-ALERT_TOAST_MAX) });
    },
    dismiss(key) {
      set({ toasts: get().toasts.filter((t) => t.key !== key) });
    },
    sweep() {
      const at = now();
      const left = get().toasts.filter((t) => t.expiresAt > at);
      if (left.length !== get().toasts.length) set({ toasts: left });
    },
    clear() {
      set({ toasts: [] });
    },
  }));
}
