// The chart-widget provider this build embeds. Its widgets run only inside our own frame page on an
// origin of its own, sandboxed, without the command channel; the app page never loads provider
// scripts. With any of the three settings empty the widgets are off and the own charts are the charts.
type BuildEnv = Record<string, string | boolean | undefined>;

export interface ChartWidgetProvider {
  /** Our frame page that hosts one provider widget; it must not share the app page's origin. */
  frameUrl: string;
  frameOrigin: string;
  /** The origin of the provider's ready message. */
  providerOrigin: string;
  /** The provider's site, for its symbol pages. */
  siteUrl: string;
}

function webUrl(text: unknown): URL | null {
  if (typeof text !== 'string' || !text.trim()) return null;
  try {
    const url = new URL(text.trim());
    return (url.protocol === 'https:' || url.protocol === 'http:') && url.hostname ? url : null;
  } catch {
    return null;
  }
}

/** The provider from the VEXA_CHART_WIDGET_* build settings, or null when the widgets are off. */
export function readChartWidgetProvider(env: BuildEnv, pageOrigin: string | null): ChartWidgetProvider | null {
  const frame = webUrl(env.VEXA_CHART_WIDGET_FRAME_URL);
  const provider = webUrl(env.VEXA_CHART_WIDGET_ORIGIN);
  const site = webUrl(env.VEXA_CHART_WIDGET_SITE);
  if (!frame || !provider || !site) return null;
  // A sandboxed frame that may run scripts on the page's own origin could lift its own sandbox.
  if (frame.origin === pageOrigin) return null;
  return { frameUrl: frame.href, frameOrigin: frame.origin, providerOrigin: provider.origin, siteUrl: site.origin };
}

export const CHART_WIDGET_PROVIDER: ChartWidgetProvider | null = readChartWidgetProvider(
  import.meta.env as BuildEnv,
  typeof window === 'undefined' ? null : window.location.origin,
);
