// Console lines prefixed with "[Vexa:scope]". Informational lines only when "vexa.debug" is "1";
// warnings and errors always. Never pass tokens, codes or nonces here.
import { KEYS } from '../persistence/keys';
import { readText } from '../persistence/storage';

const prefix = (scope: string) => `[Vexa:${scope}]`;

export function debugEnabled(): boolean {
  return readText(KEYS.debug) === '1';
}

export function debugLog(scope: string, ...args: unknown[]): void {
  if (debugEnabled()) console.info(prefix(scope), ...args);
}

export function warnLog(scope: string, ...args: unknown[]): void {
  console.warn(prefix(scope), ...args);
}

export function errorLog(scope: string, ...args: unknown[]): void {
  console.error(prefix(scope), ...args);
}

/**
 * With diagnostics on, puts `value` under `window.vexaDebug[name]`, so that a developer (or a browser test)
 * can drive the running page's services from the console.
 */
export function exposeDebugHandle(name: string, value: unknown): void {
  if (typeof window === 'undefined' || !debugEnabled()) return;
  const target = window as unknown as { vexaDebug?: Record<string, unknown> };
  target.vexaDebug ??= {};
  target.vexaDebug[name] = value;
}
