import { create } from 'zustand';
import type { ToastKind } from '../events/windowEvents';

export interface Toast {
  id: number;
  kind: ToastKind;
  message: string;
  expiresAt: number;
}

export const TOAST_LIMIT = 3;
export const TOAST_TTL_MS = 4000;

interface ToastState {
  toasts: Toast[];
  push(toast: { kind: ToastKind; message: string; ttl?: number }, now?: number): void;
  dismiss(id: number): void;
  sweep(now?: number): void;
}

let counter = 0;

export const useToastStore = create<ToastState>((set) => ({
  toasts: [],
  push: ({ kind, message, ttl }, now = Date.now()) => {
    const life = typeof ttl === 'number' && ttl > 0 ? ttl : TOAST_TTL_MS;
    counter += 1;
    const toast = { id: counter, kind, message, expiresAt: now + life };
    set((s) => ({ toasts: [...s.toasts, toast].slice(-TOAST_LIMIT) }));
  },
  dismiss: (id) => set((s) => ({ toasts: s.toasts.filter((t) => t.id !== id) })),
  sweep: (now = Date.now()) =>
    set((s) => {
      const alive = s.toasts.filter((t) => t.expiresAt > now);
      return alive.length === s.toasts.length ? s : { toasts: alive };
    }),
}));
