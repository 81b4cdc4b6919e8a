// "Treasury Yields": the US curve's rates and daily changes, drawn as a line, with the 10Y-2Y spread.
import { useMemo } from 'react';
import { pick, useLanguage } from '../../core';
import { num } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { bps, yieldPoints } from './overviewMath';
import { toneOf, WidgetStamp } from './parts';
import { WIDGET_TEXT } from './texts';
import '../market.css';

export default function TreasuryYieldsWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const data = useDashboardStore((s) => s.data);
  const points = useMemo(() => yieldPoints(data, 100), [data]);
  if (!points.length) return <div className="mkt-empty">{pick(WIDGET_TEXT.yieldsUnavailable, language)}</div>;
  const inverted = data?.treasuryYields?.isInverted === true;
  const spread = num(data?.treasuryYields?.spread2Y10Y);
  const colour = inverted ? '#ef4444' : '#22c55e';
  return (
    <div className="mkt-widget" data-testid="yields-widget">
      <div className="mkt-widget__body mkt-yields">
        <div className="mkt-yields__rates">
          {points.map((p) => (
            <div key={p.maturity} className="mkt-yields__rate">
              <span className="mkt-muted">{p.maturity}</span> <b>{p.rate.toFixed(3)}%</b> <span className={toneOf(p.change)}>{bps(p.change ?? 0)}</span>
            </div>
          ))}
        </div>
        <svg className="mkt-yields__curve" viewBox="0 0 100 100" preserveAspectRatio="none" data-testid="yield-curve" data-inverted={inverted}>
          <polyline points={points.map((p) => `${p.x},${p.y}`).join(' ')} fill="none" stroke={colour} strokeWidth="1.5" vectorEffect="non-scaling-stroke" />
          {points.map((p) => (
            <circle key={p.maturity} cx={p.x} cy={p.y} r="1.6" fill={colour} />
          ))}
        </svg>
        <div className="mkt-yields__axis">
          {points.map((p) => (
            <span key={p.maturity}>{p.maturity}</span>
          ))}
        </div>
        {spread !== null && (
          <div>
            <span className="mkt-muted">{pick(WIDGET_TEXT.spread, language)}</span>{' '}
            <span style={{ color: colour }}>{bps(spread)}</span> {inverted && <b className="mkt-down">{pick(WIDGET_TEXT.inverted, language)}</b>}
          </div>
        )}
      </div>
      <WidgetStamp which="lastFullUpdated" />
    </div>
  );
}
