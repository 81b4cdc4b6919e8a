import { sendWindowEvent, type ToastKind } from '../events/windowEvents';

/** Shows a transient message through the toast host. */
export function showToast(kind: ToastKind, message: string, ttl?: number): void {
  sendWindowEvent('vexa:toast', ttl === undefined ? { kind, message } : { kind, message, ttl });
}
