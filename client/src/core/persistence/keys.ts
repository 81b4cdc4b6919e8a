// Every key this client keeps on the device. Features own their values; this is the index.

export const KEYS = {
  accessToken: 'vexa:accessToken',
  refreshToken: 'vexa:refreshToken',
  user: 'vexa:user',
  deviceId: 'vexa.deviceId',
  localeOverride: 'vexa:locale-override',
  dismissedAnnouncements: 'vexa:dismissedAnnouncements',
  attributionPendingToken: 'vexa:attribution-pending-token',
  attributionClaimed: 'vexa:attribution-claimed-v1',
  asaAttributionCaptured: 'vexa:asa-attribution-captured-v1',
  attributionSummary: 'vexa:attribution-summary-v1',
  debug: 'vexa.debug',
  lazyReloadOnce: 'vexa:lazy-reload-once',
  sidebarWidth: 'vexa:sidebarWidth',
  chatWidth: 'vexa:chatWidth',
  activityRailWidth: 'vexa:activityRailWidth',
  openTabs: 'vexa:openTabs',
  activeTab: 'vexa:activeTab',
  workspaces: 'vexa:workspaces-v2',
  workspacesActive: 'vexa:workspaces-active-v2',
  dashboardLayout: 'vexa:dashboard-layout-v14',
  dashboardPins: 'vexa:dashboard-pins-v1',
  newsFilters: 'vexa:news-filters-v1',
  watchlistGroups: 'vexa:watchlist-groups-v1',
  activeWatchlistId: 'vexa:active-watchlist-id-v1',
  watchlist: 'vexa:watchlist',
  lastAppOpenDay: 'vexa:last-app-open-day',
  lastAppOpenTs: 'vexa:last-app-open-ts',
  todayAutoloadDisabled: 'vexa:today-autoload-disabled',
  commandRecents: 'vexa:command-recents-v1',
  cheatSheetHintSessions: 'vexa:cheat-sheet-hint-sessions-v1',
  cheatSheetHintDismissed: 'vexa:cheat-sheet-hint-dismissed-v1',
  dashboardShippedSeenAt: 'vexa.dashboard.shipped-seen-at',
  recentlyViewed: 'vexa:recently-viewed',
  /** Web build only: the provider sign-in flows this tab started and has not completed (session storage). */
  pendingProviderFlows: 'vexa:pending-provider-flows',
  /** Web build only: the session tokens for this tab's life (session storage, never local storage). */
  tabSession: 'vexa:tab-session',
} as const;

export const LEGACY_PREFIX = 'kestrun:';
export const CURRENT_PREFIX = 'vexa:';

/** Names that moved from the former product prefix, in the order they are moved. */
export const LEGACY_NAMES = [
  'accessToken',
  'refreshToken',
  'user',
  'watchlist',
  'itemIdMap',
  'watchlistId',
  'folders',
  'watchlist-height',
  'dashboard-layout-v3',
] as const;

export const TOKEN_NAMES = new Set<string>(['accessToken', 'refreshToken']);
