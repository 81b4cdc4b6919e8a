// The application's window events: one typed list of every name with its payload, and the only way
// the features send and hear them. Panels never call each other; they send one of these instead.
import { useEffect, useRef } from 'react';
import type { AssetClass } from '../../market';
import type { LayoutSet } from '../dashboard/layoutTypes';

export type ToastKind = 'success' | 'info' | 'warn' | 'error';
export type ChatPersona = 'analyst' | 'trader' | 'pm';
export type AlertOperator = 'GT' | 'LT' | 'CROSSES_UP' | 'CROSSES_DN' | 'CHANGE_GT' | 'CHANGE_LT';

export interface WindowEventMap {
  'vexa:toast': { kind: ToastKind; message: string; ttl?: number };
  'vexa:focus-widget': { widget: string; symbol?: string; market?: string };
  'vexa:focus-dashboard-view': { view: string };
  'vexa:scroll-to-widget': { id: string };
  'vexa:apply-template-layout': { layouts: LayoutSet };
  'vexa:open-template-picker': Record<string, never>;
  'vexa:switch-workspace': { name: string };
  'vexa:open-create-workspace': Record<string, never>;
  'vexa:workspace-saved': { id: string };
  'vexa:onboarding-template-applied': { templateId: string; workspaceId: string | null };
  'vexa:focus-search': Record<string, never>;
  'vexa:focus-chat': { newTab: boolean };
  'vexa:set-chat-persona': { persona?: ChatPersona | null };
  'vexa:focus-asset-section': { symbol?: string; section: string };
  /** `delivered` marks the hand-over to the notes editor, which the application handler itself ignores. */
  'vexa:open-asset-notes': { symbol: string; content?: string; delivered?: boolean };
  'vexa:open-alert-composer': { symbol?: string; operator?: AlertOperator; threshold?: number; message?: string };
  'vexa:open-alerts-drawer': Record<string, never>;
  'vexa:open-watchlist-quickadd': { symbol?: string };
  'vexa:open-insider-history': { name: string };
  'vexa:memory-forget': { all?: boolean; symbol?: string };
  'vexa:open-activity-detail': { activity?: unknown; activityId?: string };
  'vexa:alert-rule-triggered': Record<string, unknown>;
  'vexa:auth-logout': Record<string, never>;
  'vexa:open-asset': { symbol: string; type: AssetClass };
  'vexa:open-advanced-settings': Record<string, never>;
  'vexa:scroll-to-tours': Record<string, never>;
  'open-auth-modal': Record<string, never>;
  'alert-triggered': Record<string, unknown>;
  'brokerage-connect-callback': Record<string, never>;
}

export type WindowEventName = keyof WindowEventMap;

/** Every event of the table, for code that needs to walk them (tests, diagnostics). */
export const WINDOW_EVENT_NAMES: readonly WindowEventName[] = [
  'vexa:toast',
  'vexa:focus-widget',
  'vexa:focus-dashboard-view',
  'vexa:scroll-to-widget',
  'vexa:apply-template-layout',
  'vexa:open-template-picker',
  'vexa:switch-workspace',
  'vexa:open-create-workspace',
  'vexa:workspace-saved',
  'vexa:onboarding-template-applied',
  'vexa:focus-search',
  'vexa:focus-chat',
  'vexa:set-chat-persona',
  'vexa:focus-asset-section',
  'vexa:open-asset-notes',
  'vexa:open-alert-composer',
  'vexa:open-alerts-drawer',
  'vexa:open-watchlist-quickadd',
  'vexa:open-insider-history',
  'vexa:memory-forget',
  'vexa:open-activity-detail',
  'vexa:alert-rule-triggered',
  'vexa:auth-logout',
  'vexa:open-asset',
  'vexa:open-advanced-settings',
  'vexa:scroll-to-tours',
  'open-auth-modal',
  'alert-triggered',
  'brokerage-connect-callback',
];

/**
 * A handler takes the payload. Returning false declines it: for an intent (below) that leaves it
 * waiting for another receiver, as when the panel it is meant for has not mounted yet.
 */
export type WindowEventHandler<N extends WindowEventName> = (payload: WindowEventMap[N]) => void | boolean;

/** How long an intent nobody took waits for a receiver that mounts later. */
export const INTENT_HOLD_MS = 10_000;

interface HeldIntent {
  payload: unknown;
  until: number;
}

const held = new Map<WindowEventName, HeldIntent>();

function target(): Window | null {
  return typeof window !== 'undefined' && typeof window.dispatchEvent === 'function' ? window : null;
}

function dispatch(name: WindowEventName, payload: unknown): boolean {
  const win = target();
  if (!win) return false;
  const event = new CustomEvent(name, { detail: payload, cancelable: true });
  win.dispatchEvent(event);
  return event.defaultPrevented;
}

/** Sends an event to whoever listens right now; with nobody listening it is lost. */
export function sendWindowEvent<N extends WindowEventName>(name: N, ...payload: PayloadArgs<N>): void {
  dispatch(name, payload[0] ?? {});
}

/**
 * Sends an event meant for a view that may not be shown yet (a panel that is still loading, a
 * widget not mounted). When no receiver takes it now, the newest one waits a short while and goes
 * to the first receiver that registers for it.
 */
export function sendIntent<N extends WindowEventName>(name: N, ...payload: PayloadArgs<N>): void {
  const body = payload[0] ?? {};
  held.delete(name);
  const taken = dispatch(name, body);
  if (!taken) held.set(name, { payload: body, until: Date.now() + INTENT_HOLD_MS });
}

type PayloadArgs<N extends WindowEventName> = WindowEventMap[N] extends Record<string, never>
  ? [payload?: WindowEventMap[N]]
  : [payload: WindowEventMap[N]];

/** Registers a handler; the returned function removes it. A waiting intent is handed over at once. */
export function onWindowEvent<N extends WindowEventName>(name: N, handler: WindowEventHandler<N>): () => void {
  const win = target();
  if (!win) return () => undefined;
  const listener = (event: Event) => {
    const detail = (event as CustomEvent).detail;
    const payload = (detail && typeof detail === 'object' ? detail : {}) as WindowEventMap[N];
    let answer: void | boolean;
    try {
      answer = handler(payload);
    } catch (error) {
      console.error(`[windowEvents] handler for ${name} failed`, error);
      return;
    }
    if (answer !== false && event.cancelable) event.preventDefault();
  };
  win.addEventListener(name, listener);
  let active = true;
  const waiting = held.get(name);
  if (waiting) {
    queueMicrotask(() => {
      const still = held.get(name);
      if (!active || still !== waiting) return;
      if (still.until < Date.now()) {
        held.delete(name);
        return;
      }
      let answer: void | boolean;
      try {
        answer = handler(still.payload as WindowEventMap[N]);
      } catch (error) {
        console.error(`[windowEvents] handler for ${name} failed`, error);
        return;
      }
      if (answer !== false && held.get(name) === still) held.delete(name);
    });
  }
  return () => {
    active = false;
    win.removeEventListener(name, listener);
  };
}

/** Keeps a handler registered for as long as the calling view is shown; the newest handler is used. */
export function useWindowEvent<N extends WindowEventName>(name: N, handler: WindowEventHandler<N>): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => onWindowEvent(name, (payload) => latest.current(payload)), [name]);
}

/** Drops every waiting intent; sign-out and tests start clean. */
export function clearHeldIntents(): void {
  held.clear();
}

/** Whether an intent of this name is waiting for a receiver. */
export function hasHeldIntent(name: WindowEventName): boolean {
  const waiting = held.get(name);
  return Boolean(waiting && waiting.until >= Date.now());
}
