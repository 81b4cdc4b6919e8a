import { describe, expect, it } from 'vitest';
import { resolveDistribution } from './distribution';
import { computePlatformFlags, type PlatformEnvironment } from './platform';
import type { DistributionChannel } from './buildSettings';

const mac: PlatformEnvironment = { userAgent: 'Macintosh; Intel Mac OS X', platform: 'MacIntel', maxTouchPoints: 0 };
const win: PlatformEnvironment = { userAgent: 'Windows NT 10.0', platform: 'Win32', maxTouchPoints: 0 };
const linux: PlatformEnvironment = { userAgent: 'X11; Linux x86_64', platform: 'Linux x86_64', maxTouchPoints: 0 };

function resolve(built: string, channel: DistributionChannel | undefined, environment: PlatformEnvironment) {
  return resolveDistribution(built, channel, computePlatformFlags(environment, false, channel));
}

describe('resolveDistribution', () => {
  it.each([
    ['a known built id wins', 'win_msstore', undefined, mac, 'win_msstore'],
    ['the desktop build', 'mac_dmg', undefined, linux, 'mac_dmg'],
    ['"unknown" falls back to detection on a Mac', 'unknown', undefined, mac, 'mac_dmg'],
    ['a value outside the list falls back to detection', 'linux_deb', undefined, win, 'win_exe'],
    ['empty value on an unknown system', '', undefined, linux, 'unknown'],
    ['"web" channel wins over the operating system', '', 'web', mac, 'web'],
    ['"web" channel wins on Windows too', 'bogus', 'web', win, 'web'],
    ['App Store channel', '', 'appstore', mac, 'mac_appstore'],
    ['Play Store channel', '', 'playstore', linux, 'playstore'],
  ] as const)('%s', (_name, built, channel, environment, expected) => {
    expect(resolve(built, channel, environment)).toBe(expected);
  });
});
