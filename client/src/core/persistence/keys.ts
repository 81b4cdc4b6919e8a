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
  itemIdMap: 'vexa:itemIdMap',
  watchlistId: 'vexa:watchlistId',
  folders: 'vexa:folders',
  /** The user whose lists, folders and recently viewed assets the three keys above and below hold. */
  watchlistsOwner: 'vexa:watchlists-owner',
  foldersMigrated: 'vexa:folders-migrated-v1',
  watchlistHeight: 'vexa:watchlist-height',
  watchlistPerf: 'vexa:watchlist-perf',
  chatTabs: 'vexa:chatTabs',
  chatActiveTab: 'vexa:chatActiveTab',
  /** The user whose tabs "vexa:chatTabs" holds. */
  chatTabsOwner: 'vexa:chatTabsOwner',
  /** Session storage: the market configuration with its fetch time. */
  marketConfigCache: 'vexa:market-config-cache',
  /** Followed by the movers request's path and query. */
  moversCachePrefix: 'vexa:movers-cache:',
  marketStatusBarRegions: 'vexa.market-status-bar.regions',
  marketsWidgetMode: 'vexa.markets-widget.mode',
  quickCompare: 'vexa:quick-compare-v1',
  notifPermission: 'vexa:notif-permission',
  /** The price alerts already raised as notifications, with the user they belong to. */
  notifiedPriceAlerts: 'vexa:notified-price-alerts',
  desktopPushEnabled: 'vexa:desktop-push-enabled',
  fcmActiveToken: 'vexa:fcm-active-token',
  botPortfolio: 'vexa:bot-portfolio',
  /** Session storage. */
  botDashboardAccess: 'vexa:bot-dashboard-access',
  onboardingTemplateShown: 'vexa:onboarding-template-shown',
  /** Followed by a tour id and ":v1". */
  tourPrefix: 'vexa:tour:',
  /** Set once the keys of the former product name have been moved, so the move never runs again. */
  legacyMigrationDone: 'vexa:legacy-migration-done-v1',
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
