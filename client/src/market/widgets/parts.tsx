// Small pieces the overview widgets share: the change chip and the tone class of a number.
import { useDashboardStore } from '../dashboard/useDashboardStore';
import { isMarketClosed } from '../dashboard/overview';
import { FreshnessStamp } from '../dashboard/FreshnessStamp';

export const toneOf = (value: number | null | undefined) => (typeof value !== 'number' || value === 0 ? 'mkt-flat' : value > 0 ? 'mkt-up' : 'mkt-down');

/** "▲ +1.23%", "▼ -0.50%" or "■ 0.00%", coloured by sign. */
export function changeChipText(percent: number): string {
  const arrow = percent > 0 ? '▲' : percent < 0 ? '▼' : '■';
  const sign = percent > 0 ? '+' : percent < 0 ? '-' : '';
  return `${arrow}${sign}${Math.abs(percent).toFixed(2)}%`;
}

export function ChangeChip({ percent }: { percent: number | null | undefined }) {
  const value = typeof percent === 'number' && Number.isFinite(percent) ? percent : 0;
  return <span className={`mkt-chip ${toneOf(value)}`}>{changeChipText(value)}</span>;
}

/** The freshness stamp under a widget, from the store's update time and the US session. */
export function WidgetStamp({ which }: { which: 'lastUpdated' | 'lastFullUpdated' }) {
  const time = useDashboardStore((s) => s[which]);
  const closed = useDashboardStore((s) => isMarketClosed(s.data?.marketStatus));
  return <FreshnessStamp time={time} marketClosed={closed} />;
}
