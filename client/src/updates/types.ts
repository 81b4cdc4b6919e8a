export type Illustration = 'rocket' | 'wrench' | 'globe' | 'sparkles';

export interface ForceUpdate {
  title?: string;
  body?: string;
  illustration?: string;
  ctaLabel?: string;
  ctaUrl?: string;
  secondaryLabel?: string;
  dismissible?: boolean;
}

export interface Announcement {
  id: string;
  type?: string;
  presentation?: string;
  mode?: string;
  title?: string;
  subtitle?: string;
  bodyMarkdown?: string;
  illustration?: string;
  icon?: string;
  accentColor?: string;
  ctaLabel?: string;
  ctaUrl?: string;
  secondaryLabel?: string;
  dismissible?: boolean;
}

export interface RemoteConfigAnswer {
  versionStatus?: string;
  latestVersion?: string | null;
  forceUpdate?: ForceUpdate | null;
  announcement?: Announcement | null;
}

export const ILLUSTRATIONS: Illustration[] = ['rocket', 'wrench', 'globe', 'sparkles'];
export const illustrationOf = (name: string | undefined): Illustration =>
  ILLUSTRATIONS.includes(name as Illustration) ? (name as Illustration) : 'rocket';

/** Images from outside load only over https, so no page on the way can swap them. */
export const isHttpsUrl = (value: string | undefined): value is string => isHttpUrl(value) && new URL(value).protocol === 'https:';

export const isHttpUrl = (value: string | undefined): value is string => {
  if (!value) return false;
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:';
  } catch {
    return false;
  }
};
