import { DISTRIBUTION_CHANNEL, type DistributionChannel } from './buildSettings';
import { isInHost } from './hostBridge';

/** What the flags read from the web view; null when there is no navigator (no browser environment). */
export interface PlatformEnvironment {
  userAgent: string;
  platform: string;
  maxTouchPoints: number;
}

export interface PlatformFlags {
  isIOSLike: boolean;
  isAndroid: boolean;
  isTouch: boolean;
  isWebBuild: boolean;
  isAppStoreBuild: boolean;
  isMac: boolean;
  isWindows: boolean;
  hasAppleKeyboard: boolean;
  modifierName: 'Cmd' | 'Ctrl';
  modifierSymbol: '⌘' | 'Ctrl';
  isInHost: boolean;
}

export function readPlatformEnvironment(): PlatformEnvironment | null {
  if (typeof navigator === 'undefined' || !navigator) return null;
  return {
    userAgent: navigator.userAgent ?? '',
    platform: navigator.platform ?? '',
    maxTouchPoints: navigator.maxTouchPoints ?? 0,
  };
}

export function computePlatformFlags(
  env: PlatformEnvironment | null,
  inHost: boolean,
  channel: DistributionChannel | undefined,
): PlatformFlags {
  const ua = env?.userAgent ?? '';
  const platform = env?.platform ?? '';
  const touchPoints = env?.maxTouchPoints ?? 0;
  const isIOSLike =
    env !== null &&
    (/iPad|iPhone|iPod/.test(ua) ||
      (platform === 'MacIntel' && touchPoints > 1) ||
      (inHost && touchPoints > 1 && !ua.includes('Android')));
  const isAndroid = env !== null && ua.includes('Android');
  const isTouch = isIOSLike || isAndroid;
  const isMac = env !== null && platform.includes('Mac') && !isIOSLike;
  const isWindows = env !== null && platform.includes('Win') && !isTouch;
  const hasAppleKeyboard = isMac || isIOSLike;
  return {
    isIOSLike,
    isAndroid,
    isTouch,
    isWebBuild: channel === 'web',
    isAppStoreBuild: channel === 'appstore',
    isMac,
    isWindows,
    hasAppleKeyboard,
    modifierName: hasAppleKeyboard ? 'Cmd' : 'Ctrl',
    modifierSymbol: hasAppleKeyboard ? '⌘' : 'Ctrl',
    isInHost: inHost,
  };
}

/** Operating-system name the backend's remote configuration expects. */
export function platformNameFor(env: PlatformEnvironment | null): 'macos' | 'windows' | 'linux' {
  const ua = env?.userAgent ?? '';
  if (ua.includes('Mac')) return 'macos';
  if (ua.includes('Win')) return 'windows';
  return 'linux';
}

const environment = readPlatformEnvironment();
export const platformFlags: PlatformFlags = computePlatformFlags(environment, isInHost(), DISTRIBUTION_CHANNEL);
export const platformName = platformNameFor(environment);
