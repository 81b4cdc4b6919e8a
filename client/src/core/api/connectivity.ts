import { create } from 'zustand';

export const ONLINE_DEBOUNCE_MS = 1500;

export interface ConnectivityState {
  isOnline: boolean;
  wasOffline: boolean;
  lastOnlineAt: number;
  setOnline(online: boolean): void;
  clearWasOffline(): void;
}

function initialOnline(): boolean {
  return typeof navigator !== 'undefined' && typeof navigator.onLine === 'boolean' ? navigator.onLine : true;
}

export const useConnectivityStore = create<ConnectivityState>((set, get) => ({
  isOnline: initialOnline(),
  wasOffline: false,
  lastOnlineAt: Date.now(),
  setOnline(online) {
    if (get().isOnline === online) return;
    if (online) set({ isOnline: true, wasOffline: true, lastOnlineAt: Date.now() });
    else set({ isOnline: false });
  },
  clearWasOffline() {
    set({ wasOffline: false });
  },
}));

/**
 * Feeds the flag from the web view: offline at once, online only after the link has held for
 * 1.5 s, so a short flap does not count as back online. Returns the function that stops watching.
 */
export function watchConnectivity(target: Window = window, online = initialOnline()): () => void {
  const store = useConnectivityStore.getState();
  store.setOnline(online);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const onOffline = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    useConnectivityStore.getState().setOnline(false);
  };
  const onOnline = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      useConnectivityStore.getState().setOnline(true);
    }, ONLINE_DEBOUNCE_MS);
  };
  target.addEventListener('offline', onOffline);
  target.addEventListener('online', onOnline);
  return () => {
    if (timer !== undefined) clearTimeout(timer);
    target.removeEventListener('offline', onOffline);
    target.removeEventListener('online', onOnline);
  };
}
