import { describe, expect, it } from 'vitest';
import { readChartWidgetProvider } from './widgetProvider';

const PAGE = 'http://127.0.0.1:3002';
const FULL = {
  VEXA_CHART_WIDGET_FRAME_URL: 'https://widgets.vexa.test/frame.html',
  VEXA_CHART_WIDGET_ORIGIN: 'https://provider.test/',
  VEXA_CHART_WIDGET_SITE: 'https://www.provider.test/some/page',
};

describe('chart widget provider settings', () => {
  it('reads a complete configuration down to origins', () => {
    expect(readChartWidgetProvider(FULL, PAGE)).toEqual({
      frameUrl: 'https://widgets.vexa.test/frame.html',
      frameOrigin: 'https://widgets.vexa.test',
      providerOrigin: 'https://provider.test',
      siteUrl: 'https://www.provider.test',
    });
  });

  it.each([
    ['nothing is configured', {}],
    ['one setting is empty', { ...FULL, VEXA_CHART_WIDGET_ORIGIN: '  ' }],
    ['the frame page is not a web address', { ...FULL, VEXA_CHART_WIDGET_FRAME_URL: 'javascript:alert(1)' }],
    ['the site is not a web address', { ...FULL, VEXA_CHART_WIDGET_SITE: 'data:text/html,x' }],
    ['the frame page shares the app page origin', { ...FULL, VEXA_CHART_WIDGET_FRAME_URL: `${PAGE}/frame.html` }],
  ])('is off when %s', (_name, env) => {
    expect(readChartWidgetProvider(env, PAGE)).toBeNull();
  });
});
