// Which blocks the settings page shows, in the order the page draws them.

export type SettingsBlock =
  | 'app-account'
  | 'language'
  | 'links'
  | 'tours'
  | 'push'
  | 'briefs'
  | 'memory'
  | 'price-alerts'
  | 'layout-templates'
  | 'advanced'
  | 'shortcuts'
  | 'contact'
  | 'sign-out';

const ORDER: readonly SettingsBlock[] = [
  'app-account',
  'language',
  'links',
  'tours',
  'push',
  'briefs',
  'memory',
  'price-alerts',
  'layout-templates',
  'advanced',
  'shortcuts',
  'contact',
  'sign-out',
];

export interface PageFacts {
  isGuest: boolean;
  /** Push runs only in a desktop build on a computer with a keyboard. */
  webBuild: boolean;
  touch: boolean;
  /** Whether any outside address (terms, privacy) or the support address was set for this build. */
  hasLegalLinks: boolean;
  hasSupportAddress: boolean;
}

export function settingsBlocks(facts: PageFacts): SettingsBlock[] {
  return ORDER.filter((block) => {
    switch (block) {
      case 'push':
        return !facts.isGuest && !facts.webBuild && !facts.touch;
      case 'briefs':
        return !facts.isGuest;
      case 'links':
        return facts.hasLegalLinks;
      case 'contact':
        return facts.hasSupportAddress;
      default:
        return true;
    }
  });
}
