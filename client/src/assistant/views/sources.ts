// Web sources of a research answer: the domain shown beside each, and its icon from the favicon
// service the build names (VEXA_FAVICON_URL with a {domain} placeholder). Without one, no address
// leaves the machine and a local globe stands in.

const FAVICON_TEMPLATE = String((import.meta.env as Record<string, unknown>).VEXA_FAVICON_URL ?? '').trim();

export function sourceDomain(url: string): string {
  try {
    return new URL(url).hostname.replace(/^www\./, '');
  } catch {
    return url;
  }
}

export function faviconUrl(url: string, template: string = FAVICON_TEMPLATE): string | null {
  if (!template || !template.includes('{domain}')) return null;
  let host: string;
  try {
    host = new URL(url).hostname;
  } catch {
    return null;
  }
  return host ? template.replace('{domain}', encodeURIComponent(host)) : null;
}
