// The page's one chat store, restored from the device at first use, saved 500 ms after a change
// while no tab streams, and kept per user: another account never sees these tabs.
import { authStore } from '../../account';
import { KEYS, readText, writeText } from '../../core';
import { restoreTabs, serialiseTabs } from './persistence';
import { freshTab } from './tabs';
import { createChatStore } from './useChatStore';

export const SAVE_DELAY_MS = 500;

let currentOwner: string | null = null;

function initialTabs(ownerId: string | null) {
  const storedOwner = readText(KEYS.chatTabsOwner);
  if (storedOwner && ownerId && storedOwner !== ownerId) {
    const tab = freshTab();
    return { tabs: [tab], activeTabId: tab.id };
  }
  return restoreTabs(readText(KEYS.chatTabs), readText(KEYS.chatActiveTab), () => freshTab());
}

/** Whose tabs are shown; a different user gets one fresh tab instead of the stored ones. */
export function setChatOwner(ownerId: string | null): void {
  if (!ownerId || ownerId === currentOwner) return;
  const previous = currentOwner ?? readText(KEYS.chatTabsOwner);
  currentOwner = ownerId;
  if (previous && previous !== ownerId) {
    const tab = freshTab();
    useChatStore.getState().replaceTabs([tab], tab.id);
  }
}

export function createOwnedChatStore(ownerId: string | null) {
  currentOwner = ownerId;
  return createChatStore(initialTabs(ownerId));
}

export const useChatStore = createOwnedChatStore(authStore.getState().user?.id ?? null);

let timer: ReturnType<typeof setTimeout> | null = null;

function save(): void {
  const { tabs, activeTabId } = useChatStore.getState();
  writeText(KEYS.chatTabs, JSON.stringify(serialiseTabs(tabs)));
  writeText(KEYS.chatActiveTab, activeTabId);
  if (currentOwner) writeText(KEYS.chatTabsOwner, currentOwner);
}

useChatStore.subscribe((state) => {
  // Nothing is written while an answer streams; the finished answer is saved once all have ended.
  if (state.tabs.some((t) => t.isStreaming)) return;
  if (timer) clearTimeout(timer);
  timer = setTimeout(() => {
    timer = null;
    if (!useChatStore.getState().tabs.some((t) => t.isStreaming)) save();
  }, SAVE_DELAY_MS);
});
