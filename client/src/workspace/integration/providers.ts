// What the workspace needs from features built beside it: the watchlists, the dashboard pins, the
// chat and the recently viewed assets. Each feature installs its store's side when it exists; until
// then these defaults work on the same storage keys, so nothing is lost in between.
import { KEYS, readJson, readText, writeJson, writeText } from '../../core';
import type { AssetDescriptor } from '../../market';

export interface WatchlistAccess {
  activeId(): string | null;
  activeSymbols(): string[];
  hasWatchlist(id: string): boolean;
  setActive(id: string): void;
  /** Replaces the active list's symbols in the local copy only; nothing goes to the backend. */
  replaceActiveSymbols(symbols: string[]): void;
}

export interface PinSummary {
  id: string;
  title: string;
}

export interface PinsAccess {
  list(): PinSummary[];
  remove(id: string): void;
  subscribe(listener: () => void): () => void;
}

export interface ChatRequest {
  /** The question as sent and shown. */
  text: string;
  /** Routing hint for the backend; kept by the chat for a short while. */
  routingHint?: string;
}

export interface ChatAccess {
  ask(request: ChatRequest): void;
  openNewTab(): void;
  /** Stops the answer being streamed; true when one was stopped. */
  stopStreaming(): boolean;
}

export interface RecentlyViewedAccess {
  record(asset: AssetDescriptor): void;
}

/** Whether a first-run screen covers the terminal; start-up moves such as the daily switch wait for it. */
export interface OnboardingAccess {
  showing(): boolean;
  subscribe(listener: () => void): () => void;
}

export interface WorkspaceIntegrations {
  watchlist: WatchlistAccess;
  pins: PinsAccess;
  chat: ChatAccess;
  recentlyViewed: RecentlyViewedAccess;
  onboarding: OnboardingAccess;
}

interface StoredGroup {
  id: string;
  symbols: unknown[];
  [field: string]: unknown;
}

function storedGroups(): StoredGroup[] {
  const groups = readJson<unknown>(KEYS.watchlistGroups, []);
  return Array.isArray(groups)
    ? groups.filter((g): g is StoredGroup => Boolean(g) && typeof g.id === 'string' && Array.isArray(g.symbols))
    : [];
}

function activeGroup(groups: StoredGroup[]): StoredGroup | undefined {
  const id = readText(KEYS.activeWatchlistId);
  return groups.find((g) => g.id === id) ?? groups[0];
}

const storageWatchlist: WatchlistAccess = {
  activeId: () => activeGroup(storedGroups())?.id ?? null,
  activeSymbols: () => (activeGroup(storedGroups())?.symbols ?? []).filter((s): s is string => typeof s === 'string'),
  hasWatchlist: (id) => storedGroups().some((g) => g.id === id),
  setActive: (id) => writeText(KEYS.activeWatchlistId, id),
  replaceActiveSymbols: (symbols) => {
    const groups = storedGroups();
    const group = activeGroup(groups);
    if (!group) return;
    group.symbols = [...symbols];
    writeJson(KEYS.watchlistGroups, groups);
  },
};

const pinListeners = new Set<() => void>();

function storedPins(): Array<Record<string, unknown>> {
  const pins = readJson<unknown>(KEYS.dashboardPins, []);
  return Array.isArray(pins) ? pins.filter((p) => p && typeof p === 'object') : [];
}

const storagePins: PinsAccess = {
  list: () =>
    storedPins()
      .filter(
        (p) =>
          typeof p.id === 'string' &&
          typeof p.title === 'string' &&
          ['chart', 'table', 'json'].includes(p.kind as string) &&
          typeof p.createdAt === 'number',
      )
      .map((p) => ({ id: p.id as string, title: p.title as string })),
  remove: (id) => {
    writeJson(
      KEYS.dashboardPins,
      storedPins().filter((p) => p.id !== id),
    );
    pinListeners.forEach((listener) => listener());
  },
  subscribe: (listener) => {
    pinListeners.add(listener);
    return () => pinListeners.delete(listener);
  },
};

let heldQuestion: ChatRequest | null = null;

/** Until the chat is built, a question waits here and goes to it as soon as it is installed. */
const waitingChat: ChatAccess = {
  ask: (request) => {
    heldQuestion = request;
  },
  openNewTab: () => undefined,
  stopStreaming: () => false,
};

const RECENT_LIMIT = 10;

const storageRecentlyViewed: RecentlyViewedAccess = {
  record: (asset) => {
    const stored = readJson<unknown>(KEYS.recentlyViewed, []);
    const list = Array.isArray(stored) ? stored.filter((a) => a && typeof a === 'object' && typeof a.symbol === 'string') : [];
    const entry = { symbol: asset.symbol, name: asset.name, type: asset.type };
    writeJson(KEYS.recentlyViewed, [entry, ...list.filter((a) => a.symbol !== asset.symbol)].slice(0, RECENT_LIMIT));
  },
};

const noOnboarding: OnboardingAccess = {
  showing: () => false,
  subscribe: () => () => undefined,
};

const DEFAULTS: WorkspaceIntegrations = {
  watchlist: storageWatchlist,
  pins: storagePins,
  chat: waitingChat,
  recentlyViewed: storageRecentlyViewed,
  onboarding: noOnboarding,
};

const installed: Partial<WorkspaceIntegrations> = {};

/** The current side of each integration: the installed one, else the default. */
export function integrations(): WorkspaceIntegrations {
  return { ...DEFAULTS, ...installed };
}

/** A feature installs its side; the returned function takes it out again. */
export function provideWorkspaceIntegration(parts: Partial<WorkspaceIntegrations>): () => void {
  Object.assign(installed, parts);
  if (parts.chat && heldQuestion) {
    const question = heldQuestion;
    heldQuestion = null;
    parts.chat.ask(question);
  }
  return () => {
    for (const key of Object.keys(parts) as Array<keyof WorkspaceIntegrations>) {
      if (installed[key] === parts[key]) delete installed[key];
    }
  };
}
