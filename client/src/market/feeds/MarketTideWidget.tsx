// "Market Tide": the day's net options premium (calls minus puts) as a headline and a sparkline.
import { pick, useLanguage } from '../../core';
import { formatClock } from '../../ui';
import { FeedStates } from './FeedStates';
import { FLOW_FEEDS } from './feeds';
import { FLOW_TEXT } from './feedTexts';
import { formatSignedPremium } from './flowFormats';
import { peakSwing, type TideSeries } from './rows';
import { tideSparkline } from './sparkline';
import { useFeed } from './useFeed';
import '../market.css';

const WIDTH = 300;
const HEIGHT = 80;

export default function MarketTideWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const view = useFeed(FLOW_FEEDS.tide);
  const series = view.value?.data;
  return (
    <div className="mkt-widget" data-testid="market-tide">
      <div className="mkt-toolbar">
        <span className="mkt-muted">{t(FLOW_TEXT.tideHeader)}</span>
        <span className="mkt-spacer" />
        {view.value?.available && series && <span className="mkt-note">{`${series.points.length}${t(FLOW_TEXT.ticks)}`}</span>}
      </div>
      <div className="mkt-widget__body">
        <FeedStates name="tide" view={view} isEmpty={(data: TideSeries) => data.points.length === 0}>
          {(data) => <TideBody series={data} t={t} />}
        </FeedStates>
      </div>
    </div>
  );
}

function TideBody({ series, t }: { series: TideSeries; t: (pair: { en: string; es: string }) => string }) {
  const latest = series.latest;
  const net = latest?.netFlow ?? null;
  const positive = net === null || net >= 0;
  const values = series.points.map((p) => p.netFlow).filter((v): v is number => v !== null && Number.isFinite(v));
  const shape = tideSparkline(values, WIDTH, HEIGHT);
  const rising = (values.at(-1) ?? 0) >= 0;
  const colour = rising ? '#22c55e' : '#ef4444';
  return (
    <div className="mkt-tide">
      <div className="mkt-tide__head">
        <div>
          <div className="mkt-muted">{t(FLOW_TEXT.netNow)}</div>
          <div className={`mkt-tide__net mkt-mono ${positive ? 'mkt-up' : 'mkt-down'}`} data-testid="tide-net">
            {formatSignedPremium(net)}
          </div>
          <div className="mkt-muted">{latest?.timestamp ? formatClock(latest.timestamp, { missing: latest.timestamp }) : t(FLOW_TEXT.noData)}</div>
        </div>
        <span className={`mkt-chip ${positive ? 'mkt-up' : 'mkt-down'}`}>{t(positive ? FLOW_TEXT.netCall : FLOW_TEXT.netPut)}</span>
      </div>
      {shape ? (
        <svg className="mkt-tide__spark" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} preserveAspectRatio="none" role="img" aria-label={t(FLOW_TEXT.tideHeader)}>
          <line x1={0} x2={WIDTH} y1={shape.zeroY} y2={shape.zeroY} stroke="currentColor" strokeDasharray="4 3" className="mkt-muted" />
          <path d={shape.area} fill={colour} fillOpacity={0.18} stroke="none" />
          <path d={shape.line} fill="none" stroke={colour} strokeWidth={1.5} />
        </svg>
      ) : (
        <div className="mkt-empty">{t(FLOW_TEXT.notEnough)}</div>
      )}
      <div className="mkt-tide__foot mkt-mono">
        <span>
          {t(FLOW_TEXT.callPrem)} {formatSignedPremium(latest?.netCallPremium)}
        </span>
        <span>
          {t(FLOW_TEXT.putPrem)} {formatSignedPremium(latest?.netPutPremium)}
        </span>
        <span>
          {t(FLOW_TEXT.peakSwing)} {formatSignedPremium(peakSwing(series.points))}
        </span>
      </div>
    </div>
  );
}
