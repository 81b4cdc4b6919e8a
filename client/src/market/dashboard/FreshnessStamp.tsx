// The stamp under market widgets: how old their data is, coloured by freshness, and whether the US
// market is closed.
import { Clock } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { useNow } from '../../ui';
import { ageText, clockText, freshnessOf, FRESHNESS_COLOURS, STAMP_EVERY_MS } from './freshness';
import { DASH_TEXT } from './texts';

export function FreshnessStamp({ time, marketClosed }: { time: number | null | undefined; marketClosed: boolean }) {
  const language = useLanguage();
  const now = useNow(STAMP_EVERY_MS);
  if (typeof time !== 'number' || !Number.isFinite(time)) return null;
  const freshness = freshnessOf(time, Math.max(now, time));
  return (
    <div
      className="mkt-stamp"
      data-testid="freshness-stamp"
      data-freshness={freshness}
      title={say(DASH_TEXT.updated, { t: ageText(time, Math.max(now, time), language) }, language)}
    >
      <span className="mkt-dot mkt-dot--6" style={{ background: FRESHNESS_COLOURS[freshness] }} />
      <Clock size={10} aria-hidden />
      <span>{clockText(time)}</span>
      {marketClosed && <span className="mkt-stamp__tag">{pick(DASH_TEXT.marketClosed, language)}</span>}
    </div>
  );
}
