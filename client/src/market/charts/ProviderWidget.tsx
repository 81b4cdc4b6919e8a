// A provider widget that has no own-chart stand-in (the Dashboard's screener, calendar and forex
// tabs): the sandboxed frame while it loads or runs, "Chart unavailable" when its script fails.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { ChartWidgetFrame } from './ChartWidgetFrame';
import { CHART_TEXT } from './texts';
import type { ChartWidgetProvider } from './widgetProvider';
import type { WidgetPhase } from './widgetReadiness';
import type { WidgetSpec } from './widgetSettings';

export function ProviderWidget({ provider, widget, title }: { provider: ChartWidgetProvider; widget: WidgetSpec; title: string }) {
  const language = useLanguage();
  const [phase, setPhase] = useState<WidgetPhase>('loading');
  if (phase === 'failed') return <div className="mkt-empty">{pick(CHART_TEXT.unavailable, language)}</div>;
  return <ChartWidgetFrame provider={provider} widget={widget} title={title} onPhase={setPhase} />;
}
