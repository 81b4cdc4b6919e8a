import { buildSettings, type BuildSettings } from './buildSettings';

export interface FirebaseConfig {
  apiKey: string;
  authDomain: string;
  projectId: string;
  storageBucket: string;
  messagingSenderId: string;
  appId: string;
  measurementId: string;
}

const EMPTY: FirebaseConfig = {
  apiKey: '',
  authDomain: '',
  projectId: '',
  storageBucket: '',
  messagingSenderId: '',
  appId: '',
  measurementId: '',
};

/** Copies the Firebase settings; when they cannot be read every field is empty, which switches the services off. */
export function firebaseConfigFrom(read: () => BuildSettings): FirebaseConfig {
  try {
    const s = read();
    return {
      apiKey: s.FIREBASE_API_KEY ?? '',
      authDomain: s.FIREBASE_AUTH_DOMAIN ?? '',
      projectId: s.FIREBASE_PROJECT_ID ?? '',
      storageBucket: s.FIREBASE_STORAGE_BUCKET ?? '',
      messagingSenderId: s.FIREBASE_MESSAGING_SENDER_ID ?? '',
      appId: s.FIREBASE_APP_ID ?? '',
      measurementId: s.FIREBASE_MEASUREMENT_ID ?? '',
    };
  } catch {
    return { ...EMPTY };
  }
}

export function isPushMessagingConfigured(config: FirebaseConfig, vapidKey: string): boolean {
  return Boolean(config.apiKey && config.projectId && config.appId && config.messagingSenderId && vapidKey);
}

export function isWebAnalyticsConfigured(config: FirebaseConfig): boolean {
  return Boolean(config.apiKey && config.appId && config.projectId && config.measurementId);
}

export const firebaseConfig: FirebaseConfig = firebaseConfigFrom(() => buildSettings);
export const FIREBASE_VAPID_KEY = buildSettings.FIREBASE_VAPID_KEY;
export const pushMessagingConfigured = isPushMessagingConfigured(firebaseConfig, FIREBASE_VAPID_KEY);
export const webAnalyticsConfigured = isWebAnalyticsConfigured(firebaseConfig);
