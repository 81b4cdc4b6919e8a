// The desktop host places its command-channel object in the page's global scope before any script
// runs. Outside the host (web build, tests) it is absent and the client takes its web paths.

export const HOST_BRIDGE_GLOBAL = '__VEXA_HOST__';

export interface HostBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<() => void> | (() => void);
}

export function hostBridge(scope: object = globalThis): HostBridge | undefined {
  const candidate = (scope as Record<string, unknown>)[HOST_BRIDGE_GLOBAL];
  if (candidate && typeof candidate === 'object' && typeof (candidate as HostBridge).invoke === 'function') {
    return candidate as HostBridge;
  }
  return undefined;
}

export function isInHost(scope: object = globalThis): boolean {
  return hostBridge(scope) !== undefined;
}
