// An in-memory stand-in for the host's command channel, for unit tests of the host paths.
import type { HostBridge } from '../../config/hostBridge';

export type CommandHandler = (args: Record<string, unknown> | undefined) => unknown;

export interface FakeBridge extends HostBridge {
  calls: { command: string; args?: Record<string, unknown> }[];
  handle(command: string, handler: CommandHandler): void;
  emit(event: string, payload: unknown): void;
}

export function createFakeBridge(handlers: Record<string, CommandHandler> = {}): FakeBridge {
  const table = new Map(Object.entries(handlers));
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const calls: FakeBridge['calls'] = [];
  return {
    calls,
    handle(command, handler) {
      table.set(command, handler);
    },
    emit(event, payload) {
      for (const listener of listeners.get(event) ?? []) listener(payload);
    },
    async invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
      calls.push({ command, args });
      const handler = table.get(command);
      if (!handler) throw `command ${command} not allowed`;
      return (await handler(args)) as T;
    },
    listen<T>(event: string, handler: (payload: T) => void) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler as (payload: unknown) => void);
      listeners.set(event, set);
      return Promise.resolve(() => void set.delete(handler as (payload: unknown) => void));
    },
  };
}

/** A host store file held in memory, with the commands of the store plugin. */
export function fakeStorePlugin(bridge: FakeBridge, files: Map<string, Map<string, unknown>> = new Map()) {
  let nextRid = 1;
  const open = new Map<number, string>();
  const file = (rid: unknown) => {
    const path = open.get(rid as number);
    if (!path) throw new Error(`resource id ${String(rid)} is invalid`);
    return files.get(path)!;
  };
  bridge.handle('plugin:store|load', (args) => {
    const path = String(args?.path);
    if (!files.has(path)) files.set(path, new Map());
    const rid = nextRid++;
    open.set(rid, path);
    return rid;
  });
  bridge.handle('plugin:store|get', (args) => {
    const data = file(args?.rid);
    const key = String(args?.key);
    return [data.get(key) ?? null, data.has(key)];
  });
  bridge.handle('plugin:store|set', (args) => void file(args?.rid).set(String(args?.key), args?.value));
  bridge.handle('plugin:store|delete', (args) => file(args?.rid).delete(String(args?.key)));
  bridge.handle('plugin:store|save', (args) => void file(args?.rid));
  bridge.handle('plugin:resources|close', (args) => void open.delete(args?.rid as number));
  return { files, dropAll: () => open.clear() };
}
