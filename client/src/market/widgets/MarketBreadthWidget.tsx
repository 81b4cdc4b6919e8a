// "Market Breadth": the advance/decline ratio with its reading and the split of the market.
import { pick, useLanguage } from '../../core';
import { formatFixed, formatGrouped } from '../../ui';
import { isRecord, num } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { breadthLabel } from './overviewMath';
import { WidgetStamp } from './parts';
import { WIDGET_TEXT } from './texts';
import '../market.css';

export default function MarketBreadthWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const breadth = useDashboardStore((s) => s.data?.marketBreadth);
  if (!isRecord(breadth)) return <div className="mkt-empty">{pick(WIDGET_TEXT.breadthUnavailable, language)}</div>;
  const adv = num(breadth.advancers) ?? 0;
  const dec = num(breadth.decliners) ?? 0;
  const unch = num(breadth.unchanged) ?? 0;
  const total = num(breadth.total) ?? 0;
  const ratio = num(breadth.advanceDeclineRatio) ?? 0;
  const avg = num(breadth.marketAvgChange);
  const share = (n: number) => (total > 0 ? (n / total) * 100 : 0);
  const [advPct, unchPct, decPct] = total > 0 ? [share(adv), share(unch), share(dec)] : [50, 0, 50];
  const label = breadthLabel(ratio);
  return (
    <div className="mkt-widget" data-testid="breadth-widget">
      <div className="mkt-widget__body mkt-breadth">
        <div>
          <span className="mkt-muted">{pick(WIDGET_TEXT.adRatio, language)}</span> <b>{formatFixed(ratio, 2)}</b>{' '}
          <span className={ratio > 1.2 ? 'mkt-up' : ratio > 0.8 ? 'mkt-flat' : 'mkt-down'}>{pick(WIDGET_TEXT[label as keyof typeof WIDGET_TEXT], language)}</span>
        </div>
        <div className="mkt-split">
          <span className="mkt-split__adv" style={{ width: `${advPct}%` }}>{advPct >= 15 ? `${Math.round(advPct)}%` : ''}</span>
          <span className="mkt-split__unch" style={{ width: `${unchPct}%` }} />
          <span className="mkt-split__dec" style={{ width: `${decPct}%` }}>{decPct >= 15 ? `${Math.round(decPct)}%` : ''}</span>
        </div>
        <div className="mkt-muted">
          {formatGrouped(adv)} {pick(WIDGET_TEXT.adv, language)}
          {unch > 0 && ` · ${formatGrouped(unch)} ${pick(WIDGET_TEXT.unch, language)}`} · {formatGrouped(dec)} {pick(WIDGET_TEXT.dec, language)}
        </div>
        {avg !== null && (
          <div>
            <span className="mkt-muted">{pick(WIDGET_TEXT.marketAvg, language)}</span>{' '}
            <span className={avg >= 0 ? 'mkt-up' : 'mkt-down'}>
              {avg >= 0 ? '+' : ''}
              {avg.toFixed(2)}%
            </span>
          </div>
        )}
      </div>
      <WidgetStamp which="lastFullUpdated" />
    </div>
  );
}
