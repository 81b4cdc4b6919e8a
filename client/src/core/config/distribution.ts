import { buildSettings, DISTRIBUTION_IDS, type DistributionChannel, type DistributionId } from './buildSettings';
import { platformFlags, type PlatformFlags } from './platform';

/** The build's distribution id: the built value when it is a known id other than "unknown", else detected. */
export function resolveDistribution(
  built: string,
  channel: DistributionChannel | undefined,
  flags: Pick<PlatformFlags, 'isAppStoreBuild' | 'isWebBuild' | 'isMac' | 'isWindows'>,
): DistributionId {
  if ((DISTRIBUTION_IDS as readonly string[]).includes(built) && built !== 'unknown') {
    return built as DistributionId;
  }
  if (flags.isAppStoreBuild) return 'mac_appstore';
  if (flags.isWebBuild) return 'web';
  if (channel === 'playstore') return 'playstore';
  if (flags.isMac) return 'mac_dmg';
  if (flags.isWindows) return 'win_exe';
  return 'unknown';
}

export const DISTRIBUTION: DistributionId = resolveDistribution(
  buildSettings.DISTRIBUTION,
  buildSettings.DISTRIBUTION_CHANNEL,
  platformFlags,
);
