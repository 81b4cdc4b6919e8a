// Puts the watchlists into the page: the workspace's watchlist and recently-viewed sides, the
// backup's watchlist section, the two dashboard widgets, the loads after each sign-in and the per-user reset at sign-out.
import { lazy } from 'react';
import { beforeSignOut, onSessionReset, onSignedIn } from '../account';
import { registerPendingSave } from '../core';
import { registerBackupAccessor } from '../settings';
import { provideWorkspaceIntegration, registerWidgetBody, type RecentlyViewedAccess, type WatchlistAccess } from '../workspace';
import { activeGroupOf } from './model/groups';
import { assetStore } from './state/useAssetStore';

let installed = false;

const watchlistAccess: WatchlistAccess = {
  activeId: () => assetStore.getState().watchlistId,
  activeSymbols: () => assetStore.getState().watchlist.map((s) => s.symbol),
  hasWatchlist: (id) => assetStore.getState().watchlists.some((g) => g.id === id),
  setActive: (id) => assetStore.getState().setActiveWatchlist(id),
  // Template seeds and workspace lists are the user's choice of symbols: they reach the backend too.
  replaceActiveSymbols: (symbols) => void assetStore.getState().setSymbols(symbols, { sync: symbols.length > 0 }),
};

const recentlyViewedAccess: RecentlyViewedAccess = {
  record: (asset) => assetStore.getState().addToRecentlyViewed(asset),
};

export function installWatchlists(): void {
  if (installed) return;
  installed = true;
  provideWorkspaceIntegration({ watchlist: watchlistAccess, recentlyViewed: recentlyViewedAccess });
  registerBackupAccessor('watchlists', {
    read: () => {
      const { watchlists, activeWatchlistId } = assetStore.getState();
      return {
        activeId: activeGroupOf(watchlists, activeWatchlistId)?.id ?? null,
        groups: watchlists.map((g) => ({ id: g.id, name: g.name, symbols: g.symbols.map((s) => s.symbol) })),
      };
    },
    write: ({ groups, activeId }) => {
      void assetStore.getState().replaceWatchlists(
        groups.map((g) => ({ id: g.id, name: g.name, symbols: g.symbols.filter((s): s is string => typeof s === 'string') })),
        activeId,
      );
    },
  });
  onSignedIn(({ user, startLoads }) => {
    assetStore.getState().setOwner(user.id);
    if (startLoads) void assetStore.getState().loadWatchlist();
  });
  beforeSignOut(() => assetStore.getState().flushFolders());
  onSessionReset(() => assetStore.getState().reset());
  registerPendingSave(() => assetStore.getState().flushFolders());
  registerWidgetBody('watchlist', lazy(() => import('./views/WatchlistWidget')));
  registerWidgetBody('overnight-movers', lazy(() => import('./views/OvernightMoversWidget')));
}
