// The host's key-value store file, reached by resource id after "load".
import { invoke } from './commands';

export interface HostStoreFile {
  get<T>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
  delete(key: string): Promise<void>;
  save(): Promise<void>;
  close(): Promise<void>;
}

export async function loadStoreFile(path: string): Promise<HostStoreFile> {
  const rid = await invoke<number>('plugin:store|load', { path, options: { autoSave: true, defaults: {} } });
  return {
    async get<T>(key: string) {
      const answer = await invoke<[T, boolean] | T | null>('plugin:store|get', { rid, key });
      // The store answers [value, exists]; a bare value is accepted too.
      if (Array.isArray(answer) && answer.length === 2 && typeof answer[1] === 'boolean') {
        return answer[1] ? (answer[0] as T) : undefined;
      }
      return answer === null ? undefined : (answer as T);
    },
    set: (key, value) => invoke<void>('plugin:store|set', { rid, key, value }),
    delete: async (key) => {
      await invoke<boolean>('plugin:store|delete', { rid, key });
    },
    save: () => invoke<void>('plugin:store|save', { rid }),
    close: () => invoke<void>('plugin:resources|close', { rid }),
  };
}
