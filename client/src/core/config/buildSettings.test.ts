import { describe, expect, it } from 'vitest';
import { readBuildSettings } from './buildSettings';
import { firebaseConfigFrom, isPushMessagingConfigured, isWebAnalyticsConfigured } from './firebaseConfig';

describe('readBuildSettings', () => {
  it('defaults to the local backend and drops trailing slashes', () => {
    expect(readBuildSettings({}).API_URL).toBe('http://127.0.0.1:3001');
    expect(readBuildSettings({ VEXA_API_URL: 'https://api.example.test//' }).API_URL).toBe('https://api.example.test');
  });

  it('accepts only known channels', () => {
    expect(readBuildSettings({ VEXA_DISTRIBUTION_CHANNEL: 'web' }).DISTRIBUTION_CHANNEL).toBe('web');
    expect(readBuildSettings({ VEXA_DISTRIBUTION_CHANNEL: 'sideload' }).DISTRIBUTION_CHANNEL).toBeUndefined();
  });

  it('marks the desktop and web builds as production', () => {
    expect(readBuildSettings({ MODE: 'desktop', PROD: true }).mode).toBe('production');
    expect(readBuildSettings({ MODE: 'development', PROD: false }).mode).toBe('development');
  });
});

describe('Firebase configuration', () => {
  const full = readBuildSettings({
    VEXA_FIREBASE_API_KEY: 'k',
    VEXA_FIREBASE_APP_ID: 'a',
    VEXA_FIREBASE_PROJECT_ID: 'p',
    VEXA_FIREBASE_MESSAGING_SENDER_ID: '123456789012',
    VEXA_FIREBASE_MEASUREMENT_ID: 'G-ABCDEFGHIJ',
  });

  it('is all empty when the settings cannot be read', () => {
    const config = firebaseConfigFrom(() => {
      throw new Error('no settings');
    });
    expect(Object.values(config).every((v) => v === '')).toBe(true);
    expect(isWebAnalyticsConfigured(config)).toBe(false);
  });

  it.each([
    ['everything set', 'vapid', true],
    ['no VAPID key', '', false],
  ])('push messaging with %s', (_name, vapid, expected) => {
    expect(isPushMessagingConfigured(firebaseConfigFrom(() => full), vapid)).toBe(expected);
  });

  it('web analytics needs the measurement id', () => {
    expect(isWebAnalyticsConfigured(firebaseConfigFrom(() => full))).toBe(true);
    expect(isWebAnalyticsConfigured(firebaseConfigFrom(() => ({ ...full, FIREBASE_MEASUREMENT_ID: '' })))).toBe(false);
  });
});
