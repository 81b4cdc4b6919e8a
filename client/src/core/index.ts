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
