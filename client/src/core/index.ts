export { API_URL, DISTRIBUTION_CHANNEL, buildSettings, type BuildSettings, type DistributionId } from './config/buildSettings';
export {
  firebaseConfig,
  FIREBASE_VAPID_KEY,
  pushMessagingConfigured,
  webAnalyticsConfigured,
  type FirebaseConfig,
} from './config/firebaseConfig';
export { platformFlags, platformName, type PlatformFlags } from './config/platform';
export { DISTRIBUTION } from './config/distribution';
export { deviceId } from './config/deviceId';
export { hostBridge, isInHost, type HostBridge } from './config/hostBridge';
export { onStripDoubleClick, onStripMouseDown } from './host/windowDrag';

export { apiClient, provideRefreshRequest } from './api/client';
export { ApiClient, type TokenProvider, type StreamImplementation, type StreamHandle } from './api/ApiClient';
export { ApiError, isApiError } from './api/ApiError';
export { blockPayload, splitStreamBlocks } from './api/eventBlocks';
export { useConnectivityStore, watchConnectivity } from './api/connectivity';
export { ConnectionBanner } from './api/ConnectionBanner';

export { KEYS } from './persistence/keys';
export { readJson, readText, writeJson, writeText, removeKey } from './persistence/storage';
export { migrateLegacyKeys } from './persistence/migrateLegacyKeys';
export { lazyWithRecovery, loadWithRecovery, scheduleReloadFlagClear } from './persistence/chunkRecovery';
export { registerPendingSave, flushPendingSaves } from './persistence/pendingSaves';

export * from './i18n';

export {
  track,
  flushSync,
  logEvent,
  setUserId,
  setUserProperty,
  reportError,
  registerAnalyticsInstance,
  claimAttribution,
  setAnalyticsAdapter,
} from './telemetry/telemetry';
export { ErrorBoundary } from './telemetry/ErrorBoundary';
export { debugLog, warnLog, errorLog, exposeDebugHandle } from './telemetry/diagnosticLog';


