// The footer's update time of the Dashboard panel.
import { pick, say, useLanguage } from '../../core';
import { useNow } from '../../ui';
import { ageText, clockText, STAMP_EVERY_MS } from './freshness';
import { DASH_TEXT } from './texts';
import { useDashboardStore } from './useDashboardStore';

export default function DashboardStatus() {
  const language = useLanguage();
  const loading = useDashboardStore((s) => s.loading);
  const lastUpdated = useDashboardStore((s) => s.lastUpdated);
  const now = Math.max(useNow(STAMP_EVERY_MS), lastUpdated ?? 0);
  if (loading) return <span data-testid="dashboard-updated">{pick(DASH_TEXT.refreshing, language)}</span>;
  const tooltip = typeof lastUpdated === 'number' ? say(DASH_TEXT.updated, { t: ageText(lastUpdated, now, language) }, language) : undefined;
  return (
    <span data-testid="dashboard-updated" title={tooltip}>
      {say(DASH_TEXT.updated, { t: clockText(lastUpdated) }, language)}
    </span>
  );
}
