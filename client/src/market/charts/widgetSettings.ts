// The provider widgets the app embeds and their settings. Each configuration is merged over the same
// dark defaults; only the widget types, settings and symbol forms here are fixed by the app.

const DEFAULTS = { colorTheme: 'dark', isTransparent: false, backgroundColor: '#050507' } as const;

export interface WidgetSpec {
  type: string;
  settings: Record<string, unknown>;
}

const widget = (type: string, settings: Record<string, unknown>): WidgetSpec => ({
  type,
  settings: { ...DEFAULTS, width: '100%', height: '100%', ...settings },
});

/** The Dashboard market widget's provider tabs, shown only while a provider is configured. */
export const DASHBOARD_PROVIDER_TABS = {
  screener: widget('screener', { defaultColumn: 'overview', defaultScreen: 'most_capitalized', market: 'america', showToolbar: true, locale: 'en' }),
  calendar: widget('events', { locale: 'en', importanceFilter: '-1,0,1', countryFilter: 'us,eu,gb,jp,cn,ca,au' }),
  forex: widget('forex-cross-rates', { currencies: ['EUR', 'USD', 'JPY', 'GBP', 'CHF', 'AUD', 'CAD', 'NZD'], locale: 'en' }),
} as const;

/** The asset's main chart for a translated symbol. */
export function advancedChart(providerSymbol: string, supportHost: string): WidgetSpec {
  return widget('advanced-chart', {
    autosize: true,
    symbol: providerSymbol,
    interval: 'D',
    timezone: 'Etc/UTC',
    theme: 'dark',
    style: '1',
    locale: 'en',
    allow_symbol_change: false,
    calendar: false,
    details: false,
    hotlist: false,
    hide_side_toolbar: true,
    hide_top_toolbar: true,
    hide_legend: false,
    hide_volume: false,
    save_image: false,
    backgroundColor: '#09090b',
    gridColor: 'rgba(242, 242, 242, 0.06)',
    withdateranges: false,
    support_host: supportHost,
  });
}
