// Build settings are fixed when a distribution is built (.env files plus VEXA_* variables of the build
// environment) and never change while the page lives.

export const DISTRIBUTION_IDS = [
  'mac_dmg',
  'mac_appstore',
  'win_exe',
  'win_msstore',
  'web',
  'playstore',
  'unknown',
] as const;
export type DistributionId = (typeof DISTRIBUTION_IDS)[number];

export const DISTRIBUTION_CHANNELS = ['web', 'appstore', 'playstore'] as const;
export type DistributionChannel = (typeof DISTRIBUTION_CHANNELS)[number];

export type BuildMode = 'production' | 'development';

export interface BuildSettings {
  API_URL: string;
  /** Raw value as built; resolveDistribution decides what it means. */
  DISTRIBUTION: string;
  DISTRIBUTION_CHANNEL?: DistributionChannel;
  FIREBASE_API_KEY: string;
  FIREBASE_APP_ID: string;
  FIREBASE_AUTH_DOMAIN: string;
  FIREBASE_PROJECT_ID: string;
  FIREBASE_STORAGE_BUCKET: string;
  FIREBASE_MESSAGING_SENDER_ID: string;
  FIREBASE_MEASUREMENT_ID: string;
  FIREBASE_VAPID_KEY: string;
  ERROR_REPORTING_DSN: string;
  ERROR_REPORTING_ENV: string;
  /** Addresses the settings page links to; an empty one hides its link. */
  TERMS_URL: string;
  PRIVACY_URL: string;
  SUPPORT_EMAIL: string;
  mode: BuildMode;
}

export type RawBuildEnv = Record<string, string | boolean | undefined>;

const DEFAULT_API_URL = 'http://127.0.0.1:3001';

function text(env: RawBuildEnv, name: string): string {
  const value = env[name];
  return typeof value === 'string' ? value.trim() : '';
}

function channelOf(value: string): DistributionChannel | undefined {
  return (DISTRIBUTION_CHANNELS as readonly string[]).includes(value) ? (value as DistributionChannel) : undefined;
}

/** Reads the VEXA_* build variables; missing values become empty strings, the API URL loses any trailing slash. */
export function readBuildSettings(env: RawBuildEnv): BuildSettings {
  const apiUrl = (text(env, 'VEXA_API_URL') || DEFAULT_API_URL).replace(/\/+$/, '');
  return {
    API_URL: apiUrl,
    DISTRIBUTION: text(env, 'VEXA_DISTRIBUTION'),
    DISTRIBUTION_CHANNEL: channelOf(text(env, 'VEXA_DISTRIBUTION_CHANNEL')),
    FIREBASE_API_KEY: text(env, 'VEXA_FIREBASE_API_KEY'),
    FIREBASE_APP_ID: text(env, 'VEXA_FIREBASE_APP_ID'),
    FIREBASE_AUTH_DOMAIN: text(env, 'VEXA_FIREBASE_AUTH_DOMAIN'),
    FIREBASE_PROJECT_ID: text(env, 'VEXA_FIREBASE_PROJECT_ID'),
    FIREBASE_STORAGE_BUCKET: text(env, 'VEXA_FIREBASE_STORAGE_BUCKET'),
    FIREBASE_MESSAGING_SENDER_ID: text(env, 'VEXA_FIREBASE_MESSAGING_SENDER_ID'),
    FIREBASE_MEASUREMENT_ID: text(env, 'VEXA_FIREBASE_MEASUREMENT_ID'),
    FIREBASE_VAPID_KEY: text(env, 'VEXA_FIREBASE_VAPID_KEY'),
    ERROR_REPORTING_DSN: text(env, 'VEXA_ERROR_REPORTING_DSN'),
    ERROR_REPORTING_ENV: text(env, 'VEXA_ERROR_REPORTING_ENV') || 'production',
    TERMS_URL: text(env, 'VEXA_TERMS_URL'),
    PRIVACY_URL: text(env, 'VEXA_PRIVACY_URL'),
    SUPPORT_EMAIL: text(env, 'VEXA_SUPPORT_EMAIL'),
    mode: env.PROD === true || env.MODE === 'desktop' || env.MODE === 'web' ? 'production' : 'development',
  };
}

export const buildSettings: BuildSettings = readBuildSettings(import.meta.env as RawBuildEnv);
export const API_URL = buildSettings.API_URL;
export const DISTRIBUTION_CHANNEL = buildSettings.DISTRIBUTION_CHANNEL;
