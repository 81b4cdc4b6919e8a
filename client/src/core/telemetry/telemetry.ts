// The page's telemetry: backend event batches, the Firebase side, error reporting and attribution.
// Nothing here may interrupt the user; every failure is swallowed.
import { buildSettings } from '../config/buildSettings';
import { DISTRIBUTION } from '../config/distribution';
import { platformFlags } from '../config/platform';
import { webAnalyticsConfigured } from '../config/firebaseConfig';
import { appVersion, currentBridge, invoke } from '../host/commands';
import { selectFetcher } from '../api/transport';
import { KEYS } from '../persistence/keys';
import { localArea, readJson } from '../persistence/storage';
import { createAnalytics, whenIdle, type AnalyticsAdapter } from './analytics';
import { createAttribution } from './attribution';
import { createErrorReporter } from './errorReporter';
import { FIREBASE_FORWARDED, withAcquisition } from './firebaseParams';
import { createTracker, type BackendEvent } from './tracker';

let accessTokenSource: () => string | null | undefined = () => undefined;

/** The session store tells telemetry how to read its access token. */
export function setTelemetryTokenSource(source: () => string | null | undefined): void {
  accessTokenSource = source;
}

function postJson(path: string, body: unknown, token: string | null | undefined, keepalive = false): Promise<Response> {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  return selectFetcher()(`${buildSettings.API_URL}${path}`, {
    method: 'POST',
    headers,
    body: JSON.stringify(body),
    keepalive,
  });
}

const tracker = createTracker({
  send: async (events: BackendEvent[], keepalive) => {
    await postJson('/analytics/event', { events }, accessTokenSource(), keepalive);
  },
});

/** Native analytics commands exist only on Apple mobile hosts and App Store builds. */
function hostAnalyticsAdapter(): AnalyticsAdapter {
  return {
    isSupported: async () => Boolean(currentBridge()),
    start: async () => undefined,
    logEvent: (name, params) => void invoke('plugin:firebase-analytics|log_event', { name, params }).catch(() => undefined),
    setUserId: (userId) => void invoke('plugin:firebase-analytics|set_user_id', { userId }).catch(() => undefined),
    setUserProperty: (name, value) =>
      void invoke('plugin:firebase-analytics|set_user_property', { name, value }).catch(() => undefined),
    appInstanceId: async () => null,
  };
}

const useNativeAnalytics = platformFlags.isIOSLike || platformFlags.isAppStoreBuild;
export const analytics = createAnalytics({
  configured: useNativeAnalytics || webAnalyticsConfigured,
  adapter: useNativeAnalytics ? hostAnalyticsAdapter() : null,
});

/** A deployment with Firebase settings installs its SDK-backed adapter here. */
export function setAnalyticsAdapter(adapter: AnalyticsAdapter | null): void {
  analytics.setAdapter(adapter);
}

export const errorReporter = createErrorReporter();

/** Records a product event for the backend batch and forwards the listed ones to Firebase. */
export function track(event: string, metadata?: Record<string, unknown>): void {
  try {
    const enriched = withAcquisition(event, metadata, readJson<Record<string, unknown> | null>(KEYS.attributionSummary, null));
    tracker.record(event, enriched);
    if (FIREBASE_FORWARDED.has(event)) analytics.logEvent(event, enriched);
  } catch {
    // Telemetry never interrupts the user.
  }
}

export const flushSync = () => tracker.flushSync();
export const logEvent = (name: string, params?: Record<string, unknown>) => analytics.logEvent(name, params);
export const setUserId = (id: string | null) => analytics.setUserId(id);
export const setUserProperty = (name: string, value: string) => analytics.setUserProperty(name, value);
export const reportError = (error: unknown, tags?: Record<string, string>) => errorReporter.reportError(error, tags);

export function startErrorReporting(): void {
  errorReporter.start({
    dsn: buildSettings.ERROR_REPORTING_DSN,
    environment: buildSettings.ERROR_REPORTING_ENV,
    tags: { distribution_channel: 'direct' },
    tracesSampleRate: 0.1,
  });
}

/** Starts web analytics after the first idle moment and sets the start-up user properties. */
export function startAnalyticsWhenIdle(): void {
  whenIdle(() => {
    void analytics.start().then((active) => {
      if (!active) return;
      analytics.setUserProperty('distribution_channel', 'direct');
      analytics.setUserProperty('locale', typeof navigator !== 'undefined' ? navigator.language : 'en');
    });
  });
}

async function runningVersion(): Promise<string> {
  try {
    return (await appVersion()) || '0.0.0';
  } catch {
    return '0.0.0';
  }
}

const attribution = createAttribution({
  storage: localArea,
  accessToken: () => accessTokenSource(),
  os: () => (platformFlags.isMac ? 'macos' : platformFlags.isWindows ? 'windows' : null),
  fingerprint: async (os) => ({
    os,
    locale: typeof navigator !== 'undefined' ? navigator.language : 'en',
    timezone: Intl.DateTimeFormat().resolvedOptions().timeZone ?? '',
    screen: typeof screen !== 'undefined' ? `${screen.width}x${screen.height}` : '',
    appVersion: await runningVersion(),
    distribution: DISTRIBUTION,
  }),
  post: (path, body, token) => postJson(path, body, token),
});

export const claimAttribution = () => attribution.claimAttribution();

let instanceRegistered = false;

/** Tells the backend which analytics instance this run is, once per run. */
export async function registerAnalyticsInstance(): Promise<void> {
  if (instanceRegistered) return;
  const token = accessTokenSource();
  if (!token) return;
  const appInstanceId = await analytics.appInstanceId();
  if (!appInstanceId) return;
  instanceRegistered = true;
  const platform = platformFlags.isIOSLike ? 'ios' : platformFlags.isWindows ? 'windows' : 'macos';
  await postJson('/analytics/firebase-instance-id', { appInstanceId, platform }, token).catch(() => undefined);
}

/** After a sign-in: the account's id for Firebase, the instance and the attribution claim; a guest has none. */
export function afterSignInTelemetry(user: { id: string }, isGuest: boolean): void {
  if (isGuest) {
    analytics.setUserId(null);
    return;
  }
  analytics.setUserId(user.id);
  void registerAnalyticsInstance().catch(() => undefined);
  void claimAttribution().catch(() => undefined);
}
