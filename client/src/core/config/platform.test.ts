import { describe, expect, it } from 'vitest';
import { computePlatformFlags, platformNameFor, type PlatformEnvironment } from './platform';

const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15';
const WIN_UA = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36';
const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const IPAD_UA = 'Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)';
const ANDROID_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8)';

const env = (userAgent: string, platform: string, maxTouchPoints = 0): PlatformEnvironment => ({
  userAgent,
  platform,
  maxTouchPoints,
});

describe('computePlatformFlags', () => {
  it.each([
    // name, environment, inHost, expected subset
    ['Mac desktop', env(MAC_UA, 'MacIntel'), false, { isMac: true, isIOSLike: false, isTouch: false, modifierName: 'Cmd', modifierSymbol: '⌘' }],
    ['Mac with touch points is iOS-like', env(MAC_UA, 'MacIntel', 5), false, { isMac: false, isIOSLike: true, isTouch: true, modifierName: 'Cmd' }],
    ['iPad user agent', env(IPAD_UA, 'iPad', 5), false, { isIOSLike: true, isTouch: true, isMac: false, hasAppleKeyboard: true }],
    ['Windows', env(WIN_UA, 'Win32'), false, { isWindows: true, isMac: false, modifierName: 'Ctrl', modifierSymbol: 'Ctrl' }],
    ['Windows touch laptop in host is iOS-like, not Windows', env(WIN_UA, 'Win32', 10), true, { isIOSLike: true, isWindows: false, isTouch: true }],
    ['Windows touch laptop in a browser stays Windows', env(WIN_UA, 'Win32', 10), false, { isIOSLike: false, isWindows: true }],
    ['Android', env(ANDROID_UA, 'Linux armv8l', 5), true, { isAndroid: true, isIOSLike: false, isTouch: true, modifierName: 'Ctrl' }],
    ['Linux desktop', env(LINUX_UA, 'Linux x86_64'), true, { isMac: false, isWindows: false, isTouch: false, isInHost: true }],
    ['no navigator: every navigator flag false', null, true, { isMac: false, isWindows: false, isIOSLike: false, isAndroid: false, isTouch: false, modifierName: 'Ctrl', isInHost: true }],
  ] as const)('%s', (_name, environment, inHost, expected) => {
    expect(computePlatformFlags(environment, inHost, undefined)).toMatchObject(expected);
  });

  it.each([
    ['web', { isWebBuild: true, isAppStoreBuild: false }],
    ['appstore', { isWebBuild: false, isAppStoreBuild: true }],
    [undefined, { isWebBuild: false, isAppStoreBuild: false }],
  ] as const)('channel %s sets the build flags', (channel, expected) => {
    expect(computePlatformFlags(env(MAC_UA, 'MacIntel'), false, channel)).toMatchObject(expected);
  });
});

describe('platformNameFor', () => {
  it.each([
    [env(MAC_UA, 'MacIntel'), 'macos'],
    [env(WIN_UA, 'Win32'), 'windows'],
    [env(LINUX_UA, 'Linux x86_64'), 'linux'],
    [null, 'linux'],
  ] as const)('%#: %s', (environment, expected) => {
    expect(platformNameFor(environment)).toBe(expected);
  });
});
